// Windows text-mode files on Linux: CR LF on disk, "\n" in memory.
// Knows nothing of the kit or the converter. Paths are Shift-JIS byte strings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Reads a file the way a Windows text-mode stream does: CR LF, or a lone LF,
// arrives as one "\n"; a CR not followed by LF stays a CR. gets() keeps the
// fgets(buf, size, f) rule. tell() is the byte offset on disk of the next
// byte not yet delivered. Large reads straight from the descriptor; memory
// does not grow with the file.
class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Buffer size: one read(2) asks for this many bytes.
  static constexpr size_t kBufferSize = size_t{1} << 20;

  // Opens for reading ("r"). The Shift-JIS path is converted to UTF-8 first;
  // a path that cannot be converted, a missing file, a folder (as fopen on
  // Windows refuses one), a pipe or a device cannot be opened.
  bool open(const char* sjis_path);
  bool is_open() const { return fd_ >= 0; }

  // fgets(buf, size, f): at most size - 1 characters, stopping after "\n";
  // the result is zero-terminated. Returns the number of characters stored
  // (NUL bytes of the file included), 0 at the end of the file or on a read
  // error. size must be at least 2. A read error during the call gives 0 and
  // drops what the call had gathered, as glibc's fgets does.
  size_t gets(char* buf, size_t size);

  // For a caller that splits pieces itself: up to n bytes as they stand on
  // disk (CR LF not translated) into dst, the buffered ones first, the rest
  // read straight from the descriptor. Returns how many; 0 at the end of
  // the file or on a read error (error()). tell() advances by the count.
  size_t read_raw(char* dst, size_t n);

  // True when sjis_path names the file this reader has open (a link to it,
  // say): creating that path would empty the file being read.
  bool same_file(const char* sjis_path) const;

  // True once a read failed (not merely reached the end of the file).
  bool error() const { return error_; }
  // On-disk byte offset of the next undelivered byte (ftell).
  uint64_t tell() const { return pos_; }
  // Size of the file in bytes (fseek to the end, ftell, rewind).
  uint64_t size() const { return size_; }
  void close();

 private:
  bool fill();  // reads more bytes, keeping the undelivered ones; false at the end or on error
  void consume(size_t n) {
    start_ += n;
    pos_ += n;
  }
  int fd_ = -1;
  bool error_ = false;
  bool eof_ = false;
  uint64_t pos_ = 0;  // on-disk offset of buf_[start_]
  uint64_t size_ = 0;
  char* buf_ = nullptr;
  size_t start_ = 0, end_ = 0;
};

// Writes a file the way a Windows text-mode stream does: every "\n" given to
// put() becomes CR LF on disk. Large buffered writes straight to the
// descriptor. Every failure (a full disk, a file size limit) is remembered.
class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();  // closes without reporting
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  static constexpr size_t kBufferSize = size_t{1} << 20;

  // Creates or empties the file ("w"). Same path rules as TextReader::open;
  // only a plain file can be written (not a folder, a pipe or a device).
  bool open(const char* sjis_path);
  bool is_open() const { return fd_ >= 0; }

  // Text-mode output: "\n" becomes "\r\n".
  void put(const char* text, size_t n);
  void put(const char* text);
  // Bytes exactly as they go on disk (the caller has written CR LF itself).
  void put_raw(const char* bytes, size_t n);

  // The same bytes as put_raw(bytes, n), after those buffered, but written
  // straight to the descriptor without a copy: for large blocks of text that
  // the caller has assembled itself.
  void put_through(const char* bytes, size_t n);

  // Room for at least n bytes, to be filled by the caller and committed with
  // commit(); a fast path for formatted output that already holds CR LF.
  // commit(end) keeps the bytes from the returned pointer up to end.
  char* reserve(size_t n);
  void commit(char* end);

  // Writes the buffered bytes; false when any write so far failed.
  bool flush();
  // True while the open file still has a name and sjis_path names it: it
  // was not removed or renamed, nor its folder, since it was opened.
  bool still_at(const char* sjis_path) const;
  // Flushes and closes; false when any write or the close failed.
  bool close();
  // True once a write failed, or something was written while not open. After
  // a failure nothing more reaches the file.
  bool error() const { return error_; }

 private:
  void write_out(const char* bytes, size_t n);  // straight to the descriptor
  void ensure_buffer(size_t n);
  int fd_ = -1;
  bool error_ = false;
  char* buf_ = nullptr;
  size_t used_ = 0;
  size_t capacity_ = 0;
};

// remove() on a Shift-JIS path; false when it failed.
bool remove_file(const char* sjis_path);

}  // namespace platform
