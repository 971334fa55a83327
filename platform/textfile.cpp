// Windows text-mode files on Linux over open(2)/read(2)/write(2) with 1 MiB buffers.
// Knows nothing of the kit or the converter; paths arrive as Shift-JIS.
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sjis.h"

namespace platform {
namespace {

int open_sjis(const char* sjis_path, int flags) {
  if (!sjis_path) return -1;
  std::optional<std::string> path = sjis_to_utf8(sjis_path);
  if (!path) return -1;
  int fd;
  do fd = ::open(path->c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

const char* find(const char* s, char c, size_t n) { return static_cast<const char*>(std::memchr(s, c, n)); }

}  // namespace

// ---------------------------------------------------------------- reader

TextReader::~TextReader() { close(); }

bool TextReader::open(const char* sjis_path) {
  close();
  // Without waiting: a named pipe with no writer must not hang the program.
  fd_ = open_sjis(sjis_path, O_RDONLY | O_NONBLOCK);
  if (fd_ < 0) return false;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Pipes, devices and sockets are no text files: an endless one would
    // never reach its end. A folder is none either, as on Windows.
    close();
    return false;
  }
  size_ = static_cast<uint64_t>(st.st_size);
  buf_ = new char[kBufferSize];
  return true;
}

bool TextReader::same_file(const char* sjis_path) const {
  if (fd_ < 0 || !sjis_path) return false;
  std::optional<std::string> path = sjis_to_utf8(sjis_path);
  struct stat mine, other;
  return path && fstat(fd_, &mine) == 0 && ::stat(path->c_str(), &other) == 0 &&
         mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  delete[] buf_;
  buf_ = nullptr;
  error_ = eof_ = false;
  pos_ = size_ = 0;
  start_ = end_ = 0;
}

bool TextReader::fill() {
  if (fd_ < 0 || eof_ || error_) return false;
  if (start_ == end_) {
    start_ = end_ = 0;
  } else if (start_ > 0) {
    std::memmove(buf_, buf_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  for (;;) {
    ssize_t got = ::read(fd_, buf_ + end_, kBufferSize - end_);
    if (got > 0) {
      end_ += static_cast<size_t>(got);
      return true;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR) {
      error_ = true;  // EIO, ...
      return false;
    }
  }
}

// The piece is gathered span by span: each span runs to the next CR or LF in
// the buffer, found with memchr, or to the piece's limit. Only a CR needs a
// look at the byte after it, which may first have to be read.
size_t TextReader::gets(char* buf, size_t size) {
  if (size < 2) {
    if (size == 1) buf[0] = '\0';
    return 0;
  }
  const size_t limit = size - 1;
  size_t n = 0;
  while (n < limit) {
    if (start_ == end_ && !fill()) break;
    const char* s = buf_ + start_;
    const size_t span = std::min(end_ - start_, limit - n);
    const char* lf = find(s, '\n', span);
    const size_t before_lf = lf ? static_cast<size_t>(lf - s) : span;
    const char* cr = find(s, '\r', before_lf);
    if (!cr) {
      const size_t len = lf ? before_lf + 1 : span;
      std::memcpy(buf + n, s, len);
      n += len;
      consume(len);
      if (lf) break;
      continue;
    }
    const size_t len = static_cast<size_t>(cr - s);
    std::memcpy(buf + n, s, len);
    n += len;
    consume(len);
    // buf_[start_] is the CR; n < limit still holds.
    if (start_ + 1 == end_) fill();  // keeps the CR, appends what follows it
    if (start_ + 1 < end_ && buf_[start_ + 1] == '\n') {
      buf[n++] = '\n';
      consume(2);
      break;
    }
    buf[n++] = '\r';
    consume(1);
  }
  if (error_) n = 0;
  buf[n] = '\0';
  return n;
}

size_t TextReader::read_raw(char* dst, size_t n) {
  if (start_ < end_) {
    const size_t got = std::min(n, end_ - start_);
    std::memcpy(dst, buf_ + start_, got);
    consume(got);
    return got;
  }
  if (fd_ < 0 || eof_ || error_ || n == 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, dst, n);
    if (got > 0) {
      pos_ += static_cast<uint64_t>(got);
      return static_cast<size_t>(got);
    }
    if (got == 0) {
      eof_ = true;
      return 0;
    }
    if (errno != EINTR) {
      error_ = true;
      return 0;
    }
  }
}

// ---------------------------------------------------------------- writer

TextWriter::~TextWriter() { close(); }

bool TextWriter::open(const char* sjis_path) {
  close();
  error_ = false;
  used_ = 0;
  // Without waiting on a named pipe; only a plain file takes a drawing.
  fd_ = open_sjis(sjis_path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK);
  if (fd_ < 0) return false;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  ensure_buffer(kBufferSize);
  return true;
}

void TextWriter::ensure_buffer(size_t n) {
  if (capacity_ >= n) return;
  char* bigger = new char[n];
  if (used_) std::memcpy(bigger, buf_, used_);
  delete[] buf_;
  buf_ = bigger;
  capacity_ = n;
}

void TextWriter::write_out(const char* bytes, size_t n) {
  if (fd_ < 0) {
    error_ = true;
    return;
  }
  while (n > 0 && !error_) {
    ssize_t done = ::write(fd_, bytes, n);
    if (done > 0) {  // a short write goes on with the rest
      bytes += done;
      n -= static_cast<size_t>(done);
    } else if (done < 0 && errno == EINTR) {
      continue;
    } else {
      error_ = true;  // EFBIG, ENOSPC, EIO, ...
    }
  }
}

bool TextWriter::flush() {
  if (used_) write_out(buf_, used_);
  used_ = 0;
  return !error_;
}

void TextWriter::put_raw(const char* bytes, size_t n) {
  if (error_) return;
  if (fd_ < 0) {
    error_ = true;
    return;
  }
  if (n > capacity_ - used_) {
    flush();
    if (n >= capacity_) {
      write_out(bytes, n);
      return;
    }
  }
  std::memcpy(buf_ + used_, bytes, n);
  used_ += n;
}

void TextWriter::put_through(const char* bytes, size_t n) {
  if (error_) return;
  if (fd_ < 0) {
    error_ = true;
    return;
  }
  flush();
  write_out(bytes, n);
}

void TextWriter::put(const char* text, size_t n) {
  while (n > 0) {
    const char* lf = find(text, '\n', n);
    const size_t len = lf ? static_cast<size_t>(lf - text) : n;
    put_raw(text, len);
    if (!lf) return;
    put_raw("\r\n", 2);
    text += len + 1;
    n -= len + 1;
  }
}

void TextWriter::put(const char* text) { put(text, std::strlen(text)); }

char* TextWriter::reserve(size_t n) {
  if (n > capacity_ - used_) {
    if (fd_ >= 0) flush();
    used_ = 0;
    ensure_buffer(std::max(n, kBufferSize));
  }
  return buf_ + used_;
}

void TextWriter::commit(char* end) {
  if (error_) {
    used_ = 0;
    return;
  }
  if (fd_ < 0) {  // written while not open: nothing reaches a file
    error_ = true;
    used_ = 0;
    return;
  }
  used_ = static_cast<size_t>(end - buf_);
}

bool TextWriter::still_at(const char* sjis_path) const {
  if (fd_ < 0 || !sjis_path) return false;
  std::optional<std::string> path = sjis_to_utf8(sjis_path);
  struct stat mine, there;
  return path && fstat(fd_, &mine) == 0 && mine.st_nlink > 0 && ::stat(path->c_str(), &there) == 0 &&
         mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

bool TextWriter::close() {
  if (fd_ < 0) {
    delete[] buf_;
    buf_ = nullptr;
    capacity_ = used_ = 0;
    return false;
  }
  flush();
  if (::close(fd_) != 0) error_ = true;  // on Linux the descriptor is gone even after EINTR
  fd_ = -1;
  delete[] buf_;
  buf_ = nullptr;
  capacity_ = used_ = 0;
  return !error_;
}

// ---------------------------------------------------------------- remove

bool remove_file(const char* sjis_path) {
  if (!sjis_path) return false;
  std::optional<std::string> path = sjis_to_utf8(sjis_path);
  return path && std::remove(path->c_str()) == 0;
}

}  // namespace platform
