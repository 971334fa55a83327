// An act of the user in a child process (see child.h): the report travels
// back through a pipe as length-prefixed texts.
#include "tests/robustness/child.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>

#include "tests/common/helpers.h"
#include "tests/shell/support.h"

namespace robust {
namespace {

// The UI lock counts as on only when neither newmenu_003 nor newinde_003 has a "det" entry.
bool lock_on() {
  return shell_test::number_of(newmenu_003, "det") == 0 && shell_test::number_of(newinde_003, "det") == 0;
}

// Each field is its decimal byte count, a colon and the raw bytes, so texts may hold colons or
// line breaks: "ab" becomes "2:ab".
void put_field(std::string& out, const std::string& s) { out += std::to_string(s.size()) + ":" + s; }

// Takes one field off the front of in: from "2:ab3:xyz" it returns "ab" and leaves "3:xyz"; no
// colon, or a length running past the end, gives nullopt.
std::optional<std::string> take_field(std::string_view& in) {
  const size_t colon = in.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const size_t n = std::stoul(std::string(in.substr(0, colon)));
  if (colon + 1 + n > in.size()) return std::nullopt;
  std::string s(in.substr(colon + 1, n));
  in.remove_prefix(colon + 1 + n);
  return s;
}

}  // namespace

// The lambda runs in the child and its returned string is the output; the fields go in the order
// box count, each box text, unlocked, locked.
ChildReport run_in_child(const std::function<void()>& act, std::optional<rlim_t> file_limit, int seconds,
                         const std::function<void(const std::string&)>& at_box) {
  const test_common::ChildResult child = test_common::run_child(
      [&] {
        kit::ScriptDevice& dev = shell_test::device();
        dev.boxes.clear();
        bool locked = true;
        // Sets itself back as dev.on_box after each box so that later boxes are watched too; a
        // single box shown without the lock leaves locked false.
        std::function<void(const kit::ShownBox&)> watch = [&](const kit::ShownBox& box) {
          locked = locked && lock_on();
          if (at_box) at_box(box.text);
          dev.on_box = watch;
        };
        dev.on_box = watch;
        act();
        // watch holds references to this lambda's locals, so it must not stay installed once the
        // lambda returns.
        dev.on_box = nullptr;
        std::string out;
        put_field(out, std::to_string(dev.boxes.size()));
        for (const kit::ShownBox& b : dev.boxes) put_field(out, b.text);
        const bool unlocked =
            !lock_on() && shell_test::ui_unlocked() && shell_test::number_of(newwork_000, "vis") == 0;
        put_field(out, unlocked ? "1" : "0");
        put_field(out, locked ? "1" : "0");
        return out;
      },
      file_limit, seconds);

  ChildReport report;
  // A child that was killed at the time limit or exited nonzero gives the default report, with
  // ended false.
  if (!child.ended || child.status != 0) return report;
  std::string_view in(child.output);
  const std::optional<std::string> count = take_field(in);
  if (!count) return report;
  for (size_t i = 0, n = std::stoul(*count); i < n; ++i) {
    std::optional<std::string> box = take_field(in);
    if (!box) return report;
    report.boxes.push_back(*box);
  }
  const std::optional<std::string> unlocked = take_field(in), locked = take_field(in);
  if (!unlocked || !locked) return report;
  report.unlocked = *unlocked == "1";
  report.locked_at_every_box = *locked == "1";
  // ended is set only when every field has parsed, so a cut-off output reads as a child that did
  // not end.
  report.ended = true;
  return report;
}

// A seccomp filter: the close system call on fd returns EIO without
// closing; every other call goes through.
bool fail_close_with_eio(int fd) {
  // If the call is not close, jump 3 to allow; if its first argument is not fd, jump 1 to allow;
  // otherwise return EIO.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(fd), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // The no-new-privileges flag lets a process without privileges install the filter; a negative fd
  // installs nothing.
  return fd >= 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

int descriptor_of(const std::string& path) {
  std::error_code ec;
  // Compares each open descriptor's link target with path; a link that cannot be read gives an
  // empty path and never matches.
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code link_ec;
    if (std::filesystem::read_symlink(e.path(), link_ec) == path) return std::stoi(e.path().filename());
  }
  return -1;
}

}  // namespace robust
