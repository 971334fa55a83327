// A file written anew through a temporary file and a rename (see replace_file.h).
// Knows POSIX files; knows no widget.
#include "shell/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/sjis.h"

namespace shell {

ReplacementFile::ReplacementFile(const char* sjis_path) {
  if (auto utf8 = platform::sjis_to_utf8(sjis_path)) path_ = *utf8;
}

ReplacementFile::~ReplacementFile() { abandon(); }

void ReplacementFile::abandon() {
  if (temp_path_.empty()) return;
  out_.close();
  ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

bool ReplacementFile::open() {
  if (path_.empty()) return false;
  // An existing file that cannot be opened for writing (a folder, a
  // read-only file system) is refused before anything is written. Without
  // O_TRUNC this leaves the file as it is; O_NONBLOCK keeps a FIFO from waiting.
  const int probe = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe >= 0) {
    ::close(probe);
  } else if (errno != ENOENT) {
    return false;
  }

  struct stat old_file;
  const bool replaces = ::stat(path_.c_str(), &old_file) == 0;
  for (unsigned attempt = 0; attempt < 100 && temp_path_.empty(); ++attempt) {
    std::string name = path_ + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The new file keeps the permissions of the one it replaces.
    if (replaces) (void)::fchmod(fd, old_file.st_mode & 07777);
    ::close(fd);
    temp_path_ = std::move(name);
  }
  if (temp_path_.empty()) return false;
  // The temporary name is the file's name with an ASCII suffix, so it is
  // valid Shift-JIS whenever the file's name is.
  if (!out_.open(platform::utf8_to_sjis(temp_path_).value_or("").c_str())) {
    abandon();
    return false;
  }
  return true;
}

bool ReplacementFile::commit() {
  if (temp_path_.empty()) return false;
  bool ok = out_.close();
  if (ok) {
    const int fd = ::open(temp_path_.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  if (ok) ok = std::rename(temp_path_.c_str(), path_.c_str()) == 0;
  if (!ok) {
    abandon();
    return false;
  }
  temp_path_.clear();
  return true;
}

}  // namespace shell
