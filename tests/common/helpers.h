// What the test folders share: a temporary folder, whole files read and
// written byte for byte, and an act run in a child process under a file size
// limit. Knows no product code.
#pragma once
#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>

namespace test_common {

// A fresh folder "corvelane-<name>-XXXXXX" in the system's temporary folder,
// removed with all it holds when the object ends in the process that made it
// (a forked child leaves it alone). Aborts when no folder can be made.
class TempDir {
 public:
  explicit TempDir(const char* name = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Absolute, without a trailing "/".
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The folder stays when the object ends (for a person to look at after a failure).
  void keep() { owner_ = -1; }

 private:
  std::string path_;
  long owner_;
};

// The bytes of a file exactly as on disk; "" when it cannot be read.
std::string read_file(const std::string& path);
// Creates or empties the file and writes the bytes as they are.
void write_file(const std::string& path, const std::string& bytes);
// Whether anything (a file, a folder, ...) is at the path.
bool exists(const std::string& path);

struct ChildResult {
  bool ended = false;  // exited by itself within the time limit
  int status = -1;     // its exit status, when it ended
  std::string output;  // what act returned (all of it only when status is 0)
};

// Forks; the child ignores SIGXFSZ (a write past the limit fails with EFBIG
// instead of ending the process), sets RLIMIT_FSIZE to file_limit bytes when
// given, runs act, sends back what act returns and ends with _exit(0) (no
// exit handler runs; act may end the child itself). The parent waits at most
// seconds, then kills the child.
ChildResult run_child(const std::function<std::string()>& act,
                      std::optional<rlim_t> file_limit = std::nullopt, int seconds = 60);

}  // namespace test_common
