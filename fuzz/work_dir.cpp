// The fuzz targets' scratch folder (see work_dir.h). Knows files only.
#include "fuzz/work_dir.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzzwork {
namespace {

const std::string kPrefix = "corvelane-fuzz-";
// Empty until make_dir succeeds; remove_made reads it at exit.
std::string g_made;

void remove_made() {
  std::error_code ec;
  if (!g_made.empty()) std::filesystem::remove_all(g_made, ec);
}

// A folder of a process that is gone: "corvelane-fuzz-<pid>-...".
bool left_behind(const std::string& name) {
  if (name.rfind(kPrefix, 0) != 0) return false;
  // The pid is the digits right after the prefix: "corvelane-fuzz-123-ab12Cd" gives 123, and a
  // name without digits gives 0, which is rejected.
  const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
  // Signal 0 only probes; ESRCH means no such process, so folders of live processes, or ones we
  // may not signal (EPERM), stay.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string make_dir() {
  std::string base = "/tmp";
  struct stat st;
  if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
    base = "/dev/shm";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(base, ec))
    if (left_behind(e.path().filename().string())) std::filesystem::remove_all(e.path(), ec);

  std::string tmpl = base + "/" + kPrefix + std::to_string(::getpid()) + "-XXXXXX";
  // mkdtemp replaces the "XXXXXX" in place.
  if (!mkdtemp(tmpl.data())) {
    std::perror("fuzz: no scratch folder");
    std::abort();
  }
  g_made = tmpl;
  // Runs only on a normal exit; abort or a kill leaves the folder for the next make_dir to sweep.
  std::atexit(remove_made);
  return tmpl;
}

}  // namespace fuzzwork
