// The shared test helpers (see helpers.h).
#include "tests/common/helpers.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test_common {

// mkdtemp replaces the six X's inside tmpl's own buffer, so path_ is copied from tmpl only
// afterwards.
TempDir::TempDir(const char* name) : owner_(getpid()) {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / (std::string("corvelane-") + name + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}

TempDir::~TempDir() {
  // keep() sets owner_ to -1, which no getpid() returns.
  if (getpid() != owner_) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that did not open makes the iterator equal the end at once, so the result is empty.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

ChildResult run_child(const std::function<std::string()>& act, std::optional<rlim_t> file_limit,
                      int seconds) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    signal(SIGXFSZ, SIG_IGN);
    if (file_limit) {
      const rlimit limit{*file_limit, *file_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string out = act();
    // write may send fewer bytes than asked, so the loop resumes at p; a failed write ends the
    // child with status 2.
    for (const char *p = out.data(), *end = p + out.size(); p < end;) {
      const ssize_t n = write(fds[1], p, static_cast<size_t>(end - p));
      if (n <= 0) _exit(2);
      p += n;
    }
    _exit(0);
  }

  // Without closing the parent's copy of the write end, read would never return 0 and only the
  // deadline could end the loop.
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool eof = false;
  while (!eof) {
    // Recomputed each turn, so the poll waits together cannot pass the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0)
      result.output.append(buf, static_cast<size_t>(n));
    else
      eof = true;
  }
  close(fds[0]);
  // waitpid reaps the child whether it was killed or ended by itself.
  if (!eof) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // A killed child is not WIFEXITED, so ended stays false and status stays -1.
  if (eof && WIFEXITED(status)) {
    result.ended = true;
    result.status = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace test_common
