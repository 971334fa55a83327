// A file written anew through a temporary file and a rename, or in place (see replace_file.h).
// Knows POSIX files; knows no widget.
#include "shell/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>

#include "platform/sjis.h"

namespace shell {
namespace {

// The file a path leads to through symbolic links (a relative link counts
// from the link's folder); the path itself when it is no link. A link to a
// missing file leads to the name it gives.
std::string follow_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) == sizeof target) break;
    std::string next(target, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
    path = std::move(next);
  }
  return path;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Removes the temporary files "<name>.tmp<pid>_<n>" beside path whose
// writer, process pid, no longer runs (killed before its rename).
void remove_leftovers(const std::string& path) {
  DIR* const folder = ::opendir(folder_of(path).c_str());
  if (!folder) return;
  const std::string prefix = path.substr(path.rfind('/') + 1) + ".tmp";
  auto digits = [](std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == s.npos; };
  while (const dirent* e = ::readdir(folder)) {
    std::string_view rest(e->d_name);
    if (!rest.starts_with(prefix)) continue;
    rest.remove_prefix(prefix.size());
    const size_t underscore = rest.find('_');
    if (underscore == rest.npos || !digits(rest.substr(0, underscore)) ||
        !digits(rest.substr(underscore + 1)))
      continue;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + underscore, pid);
    if (ec != std::errc() || pid <= 0) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(folder), e->d_name, 0);
  }
  ::closedir(folder);
}

// fsync of a file or a folder by its path.
bool sync(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace

ReplacementFile::ReplacementFile(const char* sjis_path) {
  if (auto utf8 = platform::sjis_to_utf8(sjis_path)) path_ = *utf8;
}

ReplacementFile::~ReplacementFile() { abandon(); }

void ReplacementFile::abandon() {
  out_.close();
  in_place_ = false;
  if (temp_path_.empty()) return;
  ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

bool ReplacementFile::open() {
  if (path_.empty()) return false;
  path_ = follow_links(path_);
  // An existing file that cannot be opened for writing (a folder, a
  // read-only file system) is refused before anything is written. Without
  // O_TRUNC this leaves the file as it is; O_NONBLOCK keeps a FIFO from waiting.
  const int probe = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const bool writable = probe >= 0;
  if (writable) {
    ::close(probe);
  } else if (errno != ENOENT) {
    return false;
  }

  struct stat old_file;
  const bool replaces = ::stat(path_.c_str(), &old_file) == 0;
  if (replaces && old_file.st_nlink > 1) return open_in_place();  // a rename would part the names
  remove_leftovers(path_);
  for (unsigned attempt = 0; attempt < 100 && temp_path_.empty(); ++attempt) {
    std::string name = path_ + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      // A folder the program may not write in, beside a file it may write:
      // in place. Any other failure (a full disk) leaves the file alone.
      return (errno == EACCES || errno == EPERM) && writable && open_in_place();
    }
    // The new file keeps the permissions of the one it replaces.
    if (replaces) (void)::fchmod(fd, old_file.st_mode & 07777);
    ::close(fd);
    temp_path_ = std::move(name);
  }
  if (temp_path_.empty()) return false;
  // The temporary name is the file's path with an ASCII suffix, so it is
  // valid Shift-JIS whenever the file's path is (a link may lead to one
  // that is not: such a file cannot be written).
  if (!out_.open(platform::utf8_to_sjis(temp_path_).value_or("").c_str())) {
    abandon();
    return false;
  }
  return true;
}

bool ReplacementFile::open_in_place() {
  in_place_ = true;
  return out_.open(platform::utf8_to_sjis(path_).value_or("").c_str());
}

bool ReplacementFile::commit() {
  if (in_place_) {
    in_place_ = false;
    return out_.close() && sync(path_, 0);
  }
  if (temp_path_.empty()) return false;
  bool ok = out_.close() && sync(temp_path_, 0);
  if (ok) ok = std::rename(temp_path_.c_str(), path_.c_str()) == 0;
  if (!ok) {
    abandon();
    return false;
  }
  temp_path_.clear();
  // The file is replaced whatever this gives; it makes the new name last
  // through a power loss.
  (void)sync(folder_of(path_), O_DIRECTORY);
  return true;
}

}  // namespace shell
