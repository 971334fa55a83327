// The DXF text of one drawing (AutoCAD R10, CR LF): the head, the entities, the trailer.
// Knows no modal state and no window, and of the NC text only its words' "%f" texts.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "converter/chunk.h"
#include "converter/core.h"
#include "converter/numbers.h"

namespace platform {
class TextWriter;
}

namespace conv {

// The fixed head: 167 lines, ending with the lone "  0" of the first record.
void HeadPrint(platform::TextWriter& out);
// The trailer: "ENDSEC", "  0", "EOF".
void Trailer(platform::TextWriter& out);

// Fixed text of an entity, with zero bytes after it, so that a short one
// goes out as one copy of kShort bytes.
class HeadText {
 public:
  static constexpr size_t kShort = 64;
  HeadText() : HeadText(std::string()) {}
  explicit HeadText(std::string text) : size_(text.size()), bytes_(std::move(text)) {
    bytes_.append(kShort, '\0');
  }
  const char* data() const { return bytes_.data(); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::string bytes_;  // the text, then kShort zero bytes
};

// The first lines of an entity for one gset, as they go on disk: the type,
// the attribute lines ("  8" layer, "  6" linetype name cut at a NUL with
// "\n" as CR LF, " 62" colour) and the first code line (" 10").
struct EntityHead {
  HeadText line, arc, circle;
};

// The entity heads of a conversion's four gsets (G00..G03), rendered once.
class EntityHeads {
 public:
  explicit EntityHeads(const gset g[4]);
  // g: one of the four given (a walk draws with no other).
  const EntityHead& of(const gset& g) const { return heads_[&g - sets_]; }

 private:
  const gset* sets_;
  EntityHead heads_[4];
};

// Room that one entity needs beyond its head: six "%f" values of at most
// 330 bytes with their code lines, the extrusion and the closing "  0".
constexpr size_t kEntityRoom = 6 * (5 + 330 + 2) + 128;

// The text of one "%f" value, kept to be copied again while the value stays
// the same: a LINE starts where the last one ended, and a move in a plane
// keeps its third coordinate.
struct ValueText {
  uint64_t bits;  // the double's bits
  size_t size;
  char text[32];
};
// The texts of the last LINE's x, y and z (+0.0 at first).
struct LineValues {
  LineValues();
  ValueText axis[3];
};

// The "%f" text of a word's value (Chunk::texts): every double with the
// same bits up to the sign has this text, with its own sign (f6_text).
struct WordText {
  static constexpr uint64_t kNone = uint64_t{1} << 63;  // the sign bit: no magnitude has it
  uint64_t magnitude;                                   // the value's bits without the sign; kNone: no text
  const F6Text* text;
  // A word's value with its text; none when the number text told none.
  static WordText of(double v, const F6Text& t) {
    return {t.size ? std::bit_cast<uint64_t>(v) & ~kNone : kNone, &t};
  }
};
// The texts of the words of the piece being drawn (X, Y, Z, R) and of the
// X, Y and Z words before it, which the start point came from.
struct WordTexts {
  WordText now[4], before[3];
};

// Room for text that grows: given from outside (the pipeline's arena), or
// its own once the text outgrows the given room.
struct TextRoom {
  char* text = nullptr;
  size_t capacity = 0;
  std::unique_ptr<char[]> own;
};

// The one way entities become DXF text: an output of the walk (walker.h)
// that appends each entity to room's text from its start on, growing it as
// needed. Every gset it is handed is one of those the heads were rendered
// from.
class Formatter {
 public:
  Formatter(const EntityHeads& heads, TextRoom& room);
  void LinePrint(point start, point end, const gset& g);
  // center and the angles are in the arc's object coordinate system, whose
  // extrusion the plane names (17: none written, 18: (0,-1,0), 19: (1,0,0)).
  // A negative radius is written as its absolute value with the angles
  // 180 - start and 180 - end (each brought into 0..360): the same arc, which
  // a reader that ignores the radius's sign still draws on the tool path.
  void ArcPrint(const gset& g, point center, arc a, int plane);
  // The ARC's lines without the two angles.
  void CirclePrint(const gset& g, point center, double radius, int plane);
  // A piece's counted words, as they take effect (see Walk): their texts
  // are those of the values read from them, which the next entity may write.
  void at_words(unsigned seen, const double* values, const F6Text* texts) {
    for (int a = 0; a < 3; ++a) words_.before[a] = words_.now[a];
    if (seen >> PieceWords::kX & 1) words_.now[0] = WordText::of(*values++, *texts++);
    if (seen >> PieceWords::kY & 1) words_.now[1] = WordText::of(*values++, *texts++);
    if (seen >> PieceWords::kZ & 1) words_.now[2] = WordText::of(*values++, *texts++);
    if (seen >> PieceWords::kR & 1) {  // after the I, J and K values
      const size_t ijk =
          (seen >> PieceWords::kI & 1) + (seen >> PieceWords::kJ & 1) + (seen >> PieceWords::kK & 1);
      words_.now[3] = WordText::of(values[ijk], texts[ijk]);
    }
  }
  // Nothing to do: the text reaches the file where its owner writes it.
  void flush() {}
  // Bytes of text so far.
  size_t size() const { return used_; }

 private:
  // Room for n more bytes of text.
  char* room(size_t n) { return used_ + n <= room_.capacity ? room_.text + used_ : grow(n); }
  char* grow(size_t n);
  const EntityHeads& heads_;
  TextRoom& room_;
  size_t used_ = 0;
  LineValues last_;
  WordTexts words_;
};

}  // namespace conv
