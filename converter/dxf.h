// The DXF writer: the head, the LINE, ARC and CIRCLE entities and the trailer of one
// drawing (AutoCAD R10 text, CR LF). Knows no NC text and no window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/core.h"

namespace platform {
class TextWriter;
}

namespace conv {

// Where the interpreter and the arc step put every entity: LinePrint,
// ArcPrint and CirclePrint are their only way out, so a test can record them
// as a trace.
class Drawing {
 public:
  virtual ~Drawing() = default;
  virtual void LinePrint(point start, point end, const gset& g) = 0;
  // center and the angles are in the arc's object coordinate system, whose
  // extrusion the active plane names (17: none, 18: (0,-1,0), 19: (1,0,0)).
  virtual void ArcPrint(const gset& g, point center, arc a, int plane) = 0;
  // A full circle, in the same coordinates as ArcPrint's.
  virtual void CirclePrint(const gset& g, point center, double radius, int plane) = 0;
  // Before the conversion calls a hook: what is drawn so far goes to the
  // file, so that a process that ends inside the hook leaves it there.
  virtual void flush() {}
};

// The first lines of an entity for one gset, as they go on disk: the type,
// the attribute lines (8, 6, 62) and the first code line (" 10").
struct EntityHead {
  std::string line, arc, circle;
};
EntityHead entity_head(const gset& g);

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

// Room that one entity needs beyond its head: six "%f" values of at most
// 330 bytes with their code lines, the extrusion and the closing "  0".
constexpr size_t kEntityRoom = 6 * (5 + 330 + 2) + 128;

// One LINE, ARC or CIRCLE entity at p, which has room for head.size() +
// kEntityRoom bytes; returns the end. put_arc takes the ARC as ArcPrint does,
// put_circle the CIRCLE as CirclePrint does.
char* put_line(char* p, const std::string& head, point start, point end, LineValues& last);
char* put_arc(char* p, const std::string& head, point center, arc a, int plane);
char* put_circle(char* p, const std::string& head, point center, double radius, int plane);

// Writes a drawing into a text writer. The entity heads of the gsets given
// here are rendered once; any other gset is rendered per entity.
class DxfWriter final : public Drawing {
 public:
  DxfWriter(platform::TextWriter& out, const gset* g, size_t n);

  // The fixed head: 167 lines, ending with the lone "  0" of the first record.
  void HeadPrint();
  void LinePrint(point start, point end, const gset& g) override;
  // A negative radius is written as its absolute value with the angles
  // 180 - start and 180 - end (each brought into 0..360): the same arc, which
  // a reader that ignores the radius's sign still draws on the tool path.
  void ArcPrint(const gset& g, point center, arc a, int plane) override;
  // The ARC's lines without the two angles.
  void CirclePrint(const gset& g, point center, double radius, int plane) override;
  // "ENDSEC", "  0", "EOF".
  void Trailer();
  // Writes the buffered bytes to the file.
  void flush() override;

 private:
  const EntityHead* head_of(const gset& g) const;
  platform::TextWriter& out_;
  static constexpr size_t kMaxSets = 4;
  const gset* sets_[kMaxSets] = {};
  EntityHead heads_[kMaxSets];
  size_t n_sets_ = 0;
  LineValues last_;
};

// The attribute lines of one gset as they go on disk: "  8", layer, "  6",
// linetype name (cut at a NUL; "\n" in it becomes CR LF), " 62", colour.
std::string render_attrs(const gset& g);

}  // namespace conv
