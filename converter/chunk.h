// A chunk: NC text cut at piece boundaries, and what its pieces' words do (the reader fills
// the text, the scanner the pieces). Knows no modal state, no DXF and no window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "converter/items.h"
#include "converter/numbers.h"

namespace conv {

// The piece rule of fgets(line, 255, nc) on a text-mode stream: at most 254
// characters, up to and with the line break, where CR LF is one character.
constexpr size_t kPieceSize = 255;
constexpr size_t kPieceChars = kPieceSize - 1;

// What one piece of NC text does, as the word scanner finds it: the G
// words' effects (each G word sets at most one of motion, distance mode and
// plane; the last one of each wins), the counted words (a later word of a
// letter replaces the earlier one) and whether the piece stops the
// conversion. Its counted words take effect together at the end of the
// scan: they do not depend on each other (I, J and K add to the start point,
// which no word moves).
struct PieceWords {
  // The counted letters, in the order of the seen bits and of the values.
  enum Letter : uint8_t { kX, kY, kZ, kI, kJ, kK, kR };
  enum Set : uint8_t { kMotion = 1, kDistance = 2, kPlane = 4 };
  enum Stop : uint8_t { kNoStop, kUnreadable, kTooLong };
  uint32_t end = 0;  // where the piece ends, in bytes from the start of its chunk
  uint8_t seen = 0;  // bit per counted letter
  uint8_t set = 0;   // Set bits
  uint8_t distance = 0;
  uint8_t plane = 0;
  int32_t motion = 0;
  uint8_t stop = kNoStop;
  bool does_something() const { return seen | set | stop; }
};
constexpr int kCountedLetters = 7;

// A stretch of NC text cut at piece boundaries, and what its pieces do.
struct Chunk {
  // Room for the text: one read and what the last chunk left over (less
  // than a piece), with kPad bytes before and after it that the scanner may
  // read.
  static constexpr size_t kRead = 64 * 1024;
  static constexpr size_t kRoom = kRead + 256;
  static constexpr size_t kPad = 320;
  static constexpr size_t kBytes = kPad + kRoom + kPad;
  uint64_t at = 0;                 // on-disk offset of the first byte
  unsigned char* bytes = nullptr;  // kPad, kRoom, kPad: given room, or own
  std::unique_ptr<unsigned char[]> own;
  size_t size = 0;           // bytes of text
  Items<PieceWords> pieces;  // the pieces that do something, in order
  Items<double> values;      // their counted words' values, in letter order
  // Beside each value, its "%f" text without the sign when its number text
  // tells it (f6_text): for X, Y, Z and R, which go into the drawing as
  // they are read; none (size 0) for I, J and K.
  Items<F6Text> texts;

  // The text's first byte; without given room, the first call makes it.
  unsigned char* text() {
    if (!bytes) {
      own.reset(new unsigned char[kBytes]());
      bytes = own.get();
    }
    return bytes + kPad;
  }
};

}  // namespace conv
