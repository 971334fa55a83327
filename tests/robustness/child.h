// Runs one act of the user in a child process, under a file size limit, a time
// limit or a failing close, and reports its message boxes and the UI lock.
// Knows no converter.
#pragma once
#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace robust {

struct ChildReport {
  bool ended = false;                // returned within the time limit
  std::vector<std::string> boxes;    // texts of the message boxes, in order
  bool unlocked = false;             // menu bar and tab form enabled, working dialog hidden
  bool locked_at_every_box = false;  // the lock was on while each box was shown
};

// Forks; the child ignores SIGXFSZ (a write beyond the limit fails with
// EFBIG), sets RLIMIT_FSIZE to file_limit bytes when given, runs act and
// reports; at_box, when given, runs at every message box with its text. The
// parent waits at most seconds, then kills the child.
ChildReport run_in_child(const std::function<void()>& act, std::optional<rlim_t> file_limit, int seconds,
                         const std::function<void(const std::string&)>& at_box = nullptr);

// In this process, from now on, close(fd) fails with EIO and leaves fd open,
// as a network file system reports a delayed write error. For a child only;
// false when the kernel refuses the filter.
bool fail_close_with_eio(int fd);
// The descriptor this process has open on path (UTF-8, absolute); -1 if none.
int descriptor_of(const std::string& path);

}  // namespace robust
