// Runs one act of the user in a child process, under a file size limit or a time
// limit, and reports its message boxes and the UI lock. Knows no converter.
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
// reports. The parent waits at most seconds, then kills the child.
ChildReport run_in_child(const std::function<void()>& act, std::optional<rlim_t> file_limit, int seconds);

}  // namespace robust
