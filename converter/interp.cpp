// The NC block interpreter: the word scanner, the thousandths rule, the
// modal state and the block end. Knows no file and no window.
#include "converter/interp.h"

#include <climits>

#include "converter/numbers.h"
#include "platform/textfile.h"

namespace conv {

const char* const kMsgUnreadable = "このNCデータは読み込みません。";
const char* const kMsgTooLong = "一つの値は16桁までです。";
const char* const kMsgG00WithIJKR = "G00にIJKRが含まれています。";
const char* const kMsgG01WithIJKR = "G01にIJKRが含まれています。";
const char* const kMsgG02WithBoth = "G02にIJKとRが同時に含まれています。";
const char* const kMsgG03WithBoth = "G03にIJKとRが同時に含まれています。";

namespace {

constexpr size_t kMaxNumberBytes = 16;
// fgets(line, 255, nc) into a line buffer of 256 bytes: pieces of at most 254.
constexpr size_t kLineBuffer = 256;
constexpr size_t kPieceSize = 255;
constexpr uint32_t kProgressEvery = 2000;

inline bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_number_byte(unsigned char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A piece whose first byte is one of these is skipped whole.
inline bool skipped(unsigned char c) { return c == '(' || c == '/' || c == '*' || c == '\\' || c == '%'; }

// The integer part of a G value, truncated toward zero; a value below the
// int range gives INT_MIN, as the 32-bit truncating conversion does.
inline int integer_part(double v) { return v > -2147483649.0 ? static_cast<int>(v) : INT_MIN; }

// A G word's three tests, in this order, each on the value.
inline void g_word(ModalState& st, double v) {
  if (v <= 3) st.motion = integer_part(v);
  if (v == 90) st.distance = 0;
  if (v == 91) st.distance = 1;
  if (v >= 17 && v <= 19) st.plane = static_cast<int>(v);
}

}  // namespace

BlockResult Block(const char* piece, size_t n, ModalState& st, const gset g[4], Drawing& out,
                  Hooks& hooks) {
  // The piece ends at its first NUL, as a C string does.
  if (n == 0 || skipped(static_cast<unsigned char>(piece[0]))) return {};

  BlockWords w;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(piece);
  const unsigned char* const end = p + n;
  while (p < end) {
    const unsigned char letter = *p++;
    if (!is_upper(letter)) {
      if (letter == 0) break;
      continue;
    }
    // The number text: the run of digits, "-" and "." right after the letter.
    if (p == end || !is_number_byte(*p)) return {BlockResult::stop, kMsgUnreadable};
    const unsigned char* const text = p;
    bool has_point = false;
    while (p < end && is_number_byte(*p)) {
      has_point |= *p == '.';
      if (static_cast<size_t>(++p - text) > kMaxNumberBytes) return {BlockResult::stop, kMsgTooLong};
    }
    double v = parse_number(reinterpret_cast<const char*>(text), static_cast<size_t>(p - text));
    if (!has_point && letter != 'G') v = v / 1000.0;  // thousandths
    switch (letter) {
      case 'G': g_word(st, v); break;
      case 'X': st.endpo.x = v; ++w.x; break;
      case 'Y': st.endpo.y = v; ++w.y; break;
      case 'Z': st.endpo.z = v; ++w.z; break;
      case 'I': st.centerpo.x = st.startpo.x + v; ++w.i; break;
      case 'J': st.centerpo.y = st.startpo.y + v; ++w.j; break;
      case 'K': st.centerpo.z = st.startpo.z + v; ++w.k; break;
      case 'R': st.arcrec.radius = v; ++w.r; break;
      default: break;  // read, checked and dropped
    }
  }

  // Block end.
  if (!w.any()) return {};
  if (st.distance == 1) {
    if (w.x) st.endpo.x = st.startpo.x + st.endpo.x;
    if (w.y) st.endpo.y = st.startpo.y + st.endpo.y;
    if (w.z) st.endpo.z = st.startpo.z + st.endpo.z;
  }
  switch (st.motion) {
    case 0:
      if (w.ijk() || w.r) return {BlockResult::stop, kMsgG00WithIJKR};
      out.LinePrint(st.startpo, st.endpo, g[0]);
      break;
    case 1:
      if (w.ijk() || w.r) return {BlockResult::stop, kMsgG01WithIJKR};
      out.LinePrint(st.startpo, st.endpo, g[1]);
      break;
    case 2:
      if (w.ijk() && w.r) return {BlockResult::stop, kMsgG02WithBoth};
      ArcStep(2, st, w, g[2], out, hooks);
      break;
    case 3:
      if (w.ijk() && w.r) return {BlockResult::stop, kMsgG03WithBoth};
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

LoopEnd RunBlocks(platform::TextReader& nc, uint32_t unit, ModalState& st, const gset g[4], Drawing& out,
                  Hooks& hooks, const char*& stop_message) {
  char scratch[kLineBuffer];
  const char* piece;
  while (size_t n = nc.gets_view(piece, scratch, kPieceSize)) {
    const BlockResult r = Block(piece, n, st, g, out, hooks);
    if (r.kind == BlockResult::stop) {
      stop_message = r.message;
      return LoopEnd::stopped;
    }
    if (r.kind == BlockResult::counted && st.blocks % kProgressEvery == 0) {
      const auto percent = static_cast<unsigned short>(nc.tell() / unit);
      if (!hooks.progress(percent)) return LoopEnd::cancelled;
    }
  }
  return LoopEnd::input_end;
}

}  // namespace conv
