// The walker: the modal state, carried block by block over a scanned chunk; each entity goes
// to the walk's output (LinePrint, ArcPrint, CirclePrint). Knows no NC text, no DXF, no window.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "converter/arcs.h"
#include "converter/chunk.h"
#include "converter/core.h"

namespace conv {

// The modal state of one conversion, set up anew for each and kept from
// block to block. The comment of each field names the words that set it.
struct ModalState {
  int motion = 0;        // {G00, G01, G02, G03}: integer part of a G value of at most 3
  int distance = 0;      // {G90: 0 absolute, G91: 1 incremental}
  int plane = 17;        // {G17 XY, G18 ZX, G19 YZ}
  point startpo{};       // the last counted block's end point
  point endpo{};         // {X, Y, Z}: the target
  point centerpo{};      // {I, J, K}: start + offset; then the arc's centre
  arc arcrec{};          // {R}: the radius (kept); the angles of the last arc
  bool rnotice = false;  // the R notice has been shown in this conversion
  uint32_t blocks = 0;   // counted blocks
};

// Per piece: which of the counted words stood on it (a bit per letter, as
// in PieceWords::seen: only whether a letter's count is zero matters).
struct BlockWords {
  unsigned seen = 0;
  bool any() const { return seen != 0; }
  bool has(PieceWords::Letter letter) const { return seen >> letter & 1; }
  bool ijk() const { return seen & (1u << PieceWords::kI | 1u << PieceWords::kJ | 1u << PieceWords::kK); }
  bool r() const { return has(PieceWords::kR); }
};

struct BlockResult {
  enum Kind { passed, counted, stop } kind = passed;
  const char* message = nullptr;  // the stop message (Shift-JIS)
};

// The stop messages.
extern const char* const kMsgUnreadable;  // a letter without a number
extern const char* const kMsgTooLong;     // a number of more than 16 bytes
extern const char* const kMsgG00WithIJKR;
extern const char* const kMsgG01WithIJKR;
extern const char* const kMsgG02WithBoth;
extern const char* const kMsgG03WithBoth;
// The R notices, one per conversion.
extern const char* const kMsgRNoticeG02;
extern const char* const kMsgRNoticeG03;

// What ended a run of scanned pieces as blocks.
enum class WalkEnd { done, stopped, cancelled };

// Told after each counted block of a walk.
class AfterBlock {
 public:
  virtual ~AfterBlock() = default;
  // i: the index of the piece after the block; false cancels.
  virtual bool counted(size_t i) = 0;
};

// A walk's output (Out below) takes every entity of the walk:
//   LinePrint(point start, point end, const gset& g)
//   ArcPrint(const gset& g, point center, arc a, int plane)
//   CirclePrint(const gset& g, point center, double radius, int plane)
// (center and angles as ArcConstruct gives them), and flush() before the
// walk calls a hook: what is drawn so far is then to go to the file. An
// output that has ArcLater(g, job) takes arc jobs instead and constructs
// them where it writes the entity, off the walk's path; one that has
// at_piece(i) is told each piece before its block end; one that has
// at_words(seen, values, texts) is told each piece's counted words as they
// take effect: the seen bits, and the values with their texts (Chunk::texts)
// in letter order.
template <class Out>
constexpr bool kDefersArcs = requires(Out& out, const gset& g, const ArcJob& job) {
  out.ArcLater(g, job);
};

namespace walk_detail {

// A scanned piece takes effect on the state: its G words, then its counted
// words (values packed in letter order).
inline void apply(const PieceWords& pw, const double* values, ModalState& st, BlockWords& w) {
  if (pw.set & PieceWords::kMotion) st.motion = pw.motion;
  if (pw.set & PieceWords::kDistance) st.distance = pw.distance;
  if (pw.set & PieceWords::kPlane) st.plane = pw.plane;
  const unsigned seen = pw.seen;
  if (!seen) return;
  if (seen & (1u << PieceWords::kX)) st.endpo.x = *values++;
  if (seen & (1u << PieceWords::kY)) st.endpo.y = *values++;
  if (seen & (1u << PieceWords::kZ)) st.endpo.z = *values++;
  if (seen & (1u << PieceWords::kI)) st.centerpo.x = st.startpo.x + *values++;
  if (seen & (1u << PieceWords::kJ)) st.centerpo.y = st.startpo.y + *values++;
  if (seen & (1u << PieceWords::kK)) st.centerpo.z = st.startpo.z + *values++;
  if (seen & (1u << PieceWords::kR)) st.arcrec.radius = *values;
  w.seen = seen;
}

// How many values a piece has: one per seen bit.
inline constexpr auto kBitCount = [] {
  std::array<uint8_t, 128> t{};
  for (unsigned i = 0; i < 128; ++i) t[i] = static_cast<uint8_t>(std::popcount(i));
  return t;
}();

// The message of a piece the scanner stopped at.
const char* stop_text(uint8_t stop);

}  // namespace walk_detail

// The arc step of a G02 (code 2) or G03 (code 3) block: the R notice, then
// the ARC through out.ArcPrint, or a full circle of the IJK form through
// out.CirclePrint (or the job handed on with out.ArcLater).
template <class Out>
void ArcStep(int code, ModalState& st, const BlockWords& w, const gset& g, Out& out, Hooks& hooks) {
  if (st.plane < 17 || st.plane > 19) return;
  if (!w.ijk()) {
    if (!w.r()) return;  // neither form: no centre given
    if (!st.rnotice) {
      out.flush();
      hooks.message(code == 2 ? kMsgRNoticeG02 : kMsgRNoticeG03);
      st.rnotice = true;
    }
  }
  const ArcJob job{code, st.plane, w.ijk() != 0, st.startpo, st.endpo, st.centerpo, st.arcrec.radius};
  if constexpr (kDefersArcs<Out>) {
    out.ArcLater(g, job);  // the same construction, done where the entity is written
  } else {
    point center;
    arc a = st.arcrec;
    const bool drawn = ArcConstruct(job, center, a);
    st.arcrec.radius = a.radius;
    if (!drawn) return;
    st.centerpo = center;
    st.arcrec = a;
    // A full circle of the IJK form (the end on the start's ray) has equal
    // angles: as an ARC, CAD would draw a point or nothing.
    if (job.ijk && a.start_deg == a.end_deg) {
      out.CirclePrint(g, center, a.radius, st.plane);
    } else {
      out.ArcPrint(g, center, a, st.plane);
    }
  }
}

// The block end of a scanned piece whose words have taken effect: the
// incremental targets, the checks of the motion's words, the entity, and
// the end point as the next start.
template <class Out>
[[gnu::always_inline]] inline BlockResult BlockEnd(ModalState& st, const BlockWords& w, const gset g[4],
                                                   Out& out, Hooks& hooks) {
  if (!w.any()) return {};
  if (st.distance == 1) {
    if (w.has(PieceWords::kX)) st.endpo.x = st.startpo.x + st.endpo.x;
    if (w.has(PieceWords::kY)) st.endpo.y = st.startpo.y + st.endpo.y;
    if (w.has(PieceWords::kZ)) st.endpo.z = st.startpo.z + st.endpo.z;
  }
  switch (st.motion) {
    case 0:
      if (w.ijk() || w.r()) return {BlockResult::stop, kMsgG00WithIJKR};
      out.LinePrint(st.startpo, st.endpo, g[0]);
      break;
    case 1:
      if (w.ijk() || w.r()) return {BlockResult::stop, kMsgG01WithIJKR};
      out.LinePrint(st.startpo, st.endpo, g[1]);
      break;
    case 2:
      if (w.ijk() && w.r()) return {BlockResult::stop, kMsgG02WithBoth};
      ArcStep(2, st, w, g[2], out, hooks);
      break;
    case 3:
      if (w.ijk() && w.r()) return {BlockResult::stop, kMsgG03WithBoth};
      ArcStep(3, st, w, g[3], out, hooks);
      break;
    default:
      break;  // no motion of ours: nothing drawn
  }
  st.startpo = st.endpo;
  st.centerpo = st.endpo;
  ++st.blocks;
  return {BlockResult::counted, nullptr};
}

// The blocks of pieces [i, end) of a scanned chunk, in order: each piece's
// words take effect on st, then its block end draws into out. values: the
// values of piece i on; i and values advance. After each counted block,
// after.counted(i) (i already past the piece) may cancel. At a piece that
// stops, i stays on it and stop_message is its text.
template <class Out>
WalkEnd Walk(const Chunk& chunk, size_t& i, size_t end, const double*& values, ModalState& st,
             const gset g[4], Out& out, Hooks& hooks, AfterBlock& after, const char*& stop_message) {
  for (; i < end; ++i) {
    const PieceWords& pw = chunk.pieces[i];
    BlockWords w;
    walk_detail::apply(pw, values, st, w);
    if constexpr (requires(const F6Text* t) { out.at_words(0u, values, t); })
      out.at_words(pw.seen, values, chunk.texts.data() + (values - chunk.values.data()));
    values += walk_detail::kBitCount[pw.seen];
    if (pw.stop) {
      stop_message = walk_detail::stop_text(pw.stop);
      return WalkEnd::stopped;
    }
    if constexpr (requires { out.at_piece(i); }) out.at_piece(i);
    const BlockResult r = BlockEnd(st, w, g, out, hooks);
    if (r.kind == BlockResult::stop) {
      stop_message = r.message;
      return WalkEnd::stopped;
    }
    if (r.kind == BlockResult::counted && !after.counted(i + 1)) {
      ++i;
      return WalkEnd::cancelled;
    }
  }
  return WalkEnd::done;
}

}  // namespace conv
