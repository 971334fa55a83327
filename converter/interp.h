// The NC block interpreter and the arc construction: pieces of NC text in,
// LinePrint/ArcPrint calls out. Knows no file format, no file and no window.
#pragma once
#include <cstddef>
#include <cstdint>

#include "converter/core.h"
#include "converter/dxf.h"

namespace platform {
class TextReader;
}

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

// Per piece: which of the counted words stood on it (only zero or not matters).
struct BlockWords {
  int x = 0, y = 0, z = 0, i = 0, j = 0, k = 0, r = 0;
  bool any() const { return x | y | z | i | j | k | r; }
  bool ijk() const { return i | j | k; }
};

struct BlockResult {
  enum Kind { passed, counted, stop } kind = passed;
  const char* message = nullptr;  // the stop message (Shift-JIS)
};

// The stop messages.
extern const char* const kMsgUnreadable;   // a letter without a number
extern const char* const kMsgTooLong;      // a number of more than 16 bytes
extern const char* const kMsgG00WithIJKR;
extern const char* const kMsgG01WithIJKR;
extern const char* const kMsgG02WithBoth;
extern const char* const kMsgG03WithBoth;
// The R notices, one per conversion.
extern const char* const kMsgRNoticeG02;
extern const char* const kMsgRNoticeG03;

// One piece of at most n bytes (it ends at its first NUL, if any earlier):
// skipped, scanned word by word, and finished as a block. g holds the gsets
// of G00..G03; hooks gets the R notice.
BlockResult Block(const char* piece, size_t n, ModalState& st, const gset g[4], Drawing& out,
                  Hooks& hooks);

enum class LoopEnd { input_end, stopped, cancelled };

// The line loop: reads nc piece by piece (fgets(line, 255, nc)) and runs
// each as a block. After every 2000th counted block it reports the percent
// read (on-disk position / unit, as an unsigned 16-bit value) to
// hooks.progress; false there cancels. A stop gives its message.
LoopEnd RunBlocks(platform::TextReader& nc, uint32_t unit, ModalState& st, const gset g[4], Drawing& out,
                  Hooks& hooks, const char*& stop_message);

// The arc step of a G02 (code 2) or G03 (code 3) block.
void ArcStep(int code, ModalState& st, const BlockWords& w, const gset& g, Drawing& out, Hooks& hooks);

}  // namespace conv

// The input of CircleCenter: start and end in the plane's axis pair, the
// signed radius and the sense of turning (+1 counter-clockwise from the
// pair's first axis toward its second, -1 clockwise).
struct circlepo {
  double x1, y1, x2, y2, r;
  int dir;
};

// Distance of a from b in the plane's axis pair; 0.0 for another plane.
double ArcRadius(int plane, point a, point b);
// The centre in the axis pair: x first coordinate, y second; z means nothing.
point CircleCenter(circlepo c);
// v clamped to -1..1 (a NaN passes).
double Cheacoval(double v);
// Radians to degrees, with the divisor 3.14159265358979.
double Deg(double v);
