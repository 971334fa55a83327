// A program built on the platform's main(): its WinMain checks what main()
// passed and set up, and answers 42 when all of it holds.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "platform/textfile.h"
#include "platform/windows.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmd_line, int show) {
  if (instance || prev || !cmd_line || std::strcmp(cmd_line, "") != 0 || show != 1) return 1;
  const rlimit limit{1024, 1024};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  char path[] = "/tmp/corvelane-winmain-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 3;
  platform::TextWriter w;
  if (!w.open(path)) return 4;
  for (int i = 0; i < 100; ++i) w.put("0123456789012345678901234567890123456789\n");
  const bool closed = w.close();  // without SIGXFSZ ignored, the process would die here
  std::remove(path);
  return closed ? 5 : 42;
}
