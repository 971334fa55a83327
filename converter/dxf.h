// The DXF writer: the head, the LINE and ARC entities and the trailer of one
// drawing (AutoCAD R10 text, CR LF). Knows no NC text and no window.
#pragma once
#include <cstddef>
#include <string>

#include "converter/core.h"

namespace platform {
class TextWriter;
}

namespace conv {

// Where the interpreter and the arc step put every entity: LinePrint and
// ArcPrint are their only way out, so a test can record them as a trace.
class Drawing {
 public:
  virtual ~Drawing() = default;
  virtual void LinePrint(point start, point end, const gset& g) = 0;
  // center and the angles are in the arc's object coordinate system, whose
  // extrusion the active plane names (17: none, 18: (0,-1,0), 19: (1,0,0)).
  virtual void ArcPrint(const gset& g, point center, arc a, int plane) = 0;
};

// Writes a drawing into a text writer. The attribute lines (8, 6, 62) of the
// gsets given here are rendered once; any other gset is rendered per entity.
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
  // "ENDSEC", "  0", "EOF".
  void Trailer();

 private:
  const std::string* attrs_of(const gset& g) const;
  platform::TextWriter& out_;
  static constexpr size_t kMaxSets = 4;
  const gset* sets_[kMaxSets] = {};
  std::string attrs_[kMaxSets];
  size_t n_sets_ = 0;
};

// The attribute lines of one gset as they go on disk: "  8", layer, "  6",
// linetype name (cut at a NUL; "\n" in it becomes CR LF), " 62", colour.
std::string render_attrs(const gset& g);

}  // namespace conv
