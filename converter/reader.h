// The reader: NC text from the file into chunks of whole pieces, as the
// bytes stand on disk. Knows nothing of the words in them.
#pragma once
#include <cstddef>

#include "converter/chunk.h"

namespace platform {
class TextReader;
}

namespace conv {

// Reads the NC text into chunks: each holds the whole pieces of one read
// (fgets(line, 255, nc) pieces: at most 254 characters, CR LF as one, up to
// and with the line break), and what follows its last whole piece starts
// the next one. At the end of the file that rest is the last piece, as
// fgets gives it; after a read error it is dropped, as fgets drops it.
class ChunkReader {
 public:
  explicit ChunkReader(platform::TextReader& nc) : nc_(nc) {}
  // The next stretch into chunk (not yet scanned); false when the text is
  // read to its end, chunk then unused.
  bool next(Chunk& chunk);

 private:
  platform::TextReader& nc_;
  unsigned char rest_[256];
  size_t rest_size_ = 0;
  bool more_ = true;
};

}  // namespace conv
