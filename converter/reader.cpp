// The reader: cuts the NC text into chunks at piece boundaries, from the bytes
// on disk. Knows nothing of the words in them.
#include "converter/reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/textfile.h"

namespace conv {
namespace {

// The length of the whole pieces at the start of text[0, n), the text of a
// chunk's read when the file holds more: up to its last line break, then
// the pieces of 254 bytes of a stretch without one that are sure to end
// there (a CR as the 254th character would take an LF right after it along).
size_t whole_pieces(const unsigned char* text, size_t n) {
  const void* lf = memrchr(text, '\n', n);
  const unsigned char* p = lf ? static_cast<const unsigned char*>(lf) + 1 : text;
  while (p + kPieceSize <= text + n) p += kPieceChars;
  return static_cast<size_t>(p - text);
}

// The same when a read error ends the text at text + n: every piece that
// fgets completes without another read.
size_t pieces_before_error(const unsigned char* text, size_t n) {
  const unsigned char* p = text;
  const unsigned char* const end = text + n;
  for (;;) {
    const size_t left = static_cast<size_t>(end - p);
    const auto* lf = static_cast<const unsigned char*>(std::memchr(p, '\n', std::min(left, kPieceSize)));
    if (lf && (lf - p < static_cast<ptrdiff_t>(kPieceChars) || p[kPieceChars - 1] == '\r')) {
      p = lf + 1;
    } else if (left > kPieceChars || (left == kPieceChars && p[kPieceChars - 1] != '\r')) {
      p += kPieceChars;
    } else {
      return static_cast<size_t>(p - text);
    }
  }
}

}  // namespace

bool ChunkReader::next(Chunk& chunk) {
  unsigned char* const text = chunk.text();
  std::memcpy(text, rest_, rest_size_);
  chunk.at = nc_.tell() - rest_size_;
  size_t n = rest_size_;
  const size_t full = rest_size_ + Chunk::kRead;
  while (more_ && n < full) {
    const size_t got = nc_.read_raw(reinterpret_cast<char*>(text) + n, full - n);
    if (got == 0) more_ = false;
    n += got;
  }
  if (more_) {
    chunk.size = whole_pieces(text, n);
  } else {
    chunk.size = nc_.error() ? pieces_before_error(text, n) : n;
  }
  rest_size_ = more_ ? n - chunk.size : 0;
  std::memcpy(rest_, text + chunk.size, rest_size_);
  chunk.pieces.clear();
  chunk.values.clear();
  return chunk.size > 0;
}

}  // namespace conv
