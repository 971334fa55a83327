// The scanner: the words of every piece of a chunk and their numbers (the thousandths rule
// included). Knows no modal state, no DXF and no window.
#pragma once
#include "converter/chunk.h"

namespace conv {

// Scans every piece of the chunk (its text as the reader left it) into
// chunk.pieces and chunk.values; after a piece that stops, nothing more.
// Pieces whose first byte is "(", "/", "*", "\" or "%" are skipped whole.
void ScanChunk(Chunk& chunk);

}  // namespace conv
