// The program's main(): prepares the process and calls WinMain.
// Knows nothing of the kit; the program reads no command line.
#include <csignal>

#include "platform/windows.h"

int main() {
  // A write past a file size limit must fail with EFBIG and be reported,
  // not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  return WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
}
