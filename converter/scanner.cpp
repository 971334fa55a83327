// The scanner: finds the pieces and words of a chunk from masks of 64 bytes at
// a time and reads their numbers. Knows no modal state, no DXF and no window.
#include "converter/scanner.h"

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/numbers.h"

namespace conv {
namespace {

constexpr size_t kMaxNumberBytes = 16;

inline bool is_number_byte(unsigned char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A piece whose first byte is one of these is skipped whole.
constexpr auto kSkipped = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {'(', '/', '*', '\\', '%'}) t[c] = true;
  return t;
}();
inline bool skipped(unsigned char c) { return kSkipped[c]; }

// The integer part of a G value, truncated toward zero; a value below the
// int range gives INT_MIN, as the 32-bit truncating conversion does.
inline int integer_part(double v) { return v > -2147483649.0 ? static_cast<int>(v) : INT_MIN; }

// A letter's slot: a counted letter's own (PieceWords::Letter), G's, or
// that of every other byte.
constexpr uint8_t kG = kCountedLetters, kOther = kCountedLetters + 1;

// The counted letters whose values go into the drawing as they are read
// (X, Y, Z: a target; R: a radius): their texts are kept.
constexpr unsigned kDrawn =
    1u << PieceWords::kX | 1u << PieceWords::kY | 1u << PieceWords::kZ | 1u << PieceWords::kR;

// A piece's words while it is scanned: its PieceWords, and the counted
// words' values and texts by slot, in room at the end of the chunk's.
struct Scan {
  PieceWords piece;
  double* value;
  F6Text* text;
};

// A G word's three tests, in this order, each on the value.
inline void g_word(Scan& s, double v) {
  if (v <= 3) {
    s.piece.motion = integer_part(v);
    s.piece.set |= PieceWords::kMotion;
  }
  if (v == 90 || v == 91) {
    s.piece.distance = v == 91;
    s.piece.set |= PieceWords::kDistance;
  }
  if (v >= 17 && v <= 19) {
    s.piece.plane = static_cast<uint8_t>(v);
    s.piece.set |= PieceWords::kPlane;
  }
}

constexpr auto kSlots = [] {
  std::array<uint8_t, 256> t{};
  for (auto& slot : t) slot = kOther;
  const char letters[] = "XYZIJKRG";  // PieceWords::Letter's order, then G
  for (uint8_t i = 0; i < 8; ++i) t[static_cast<unsigned char>(letters[i])] = i;
  return t;
}();

// Bit masks of 16 bytes at a time, and the chunk's masks of 64 bytes at a
// time. The scanner reads up to 64 bytes beyond a chunk's text and 8 before
// a number text, which a chunk's padding makes readable.

#if defined(__SSE2__)
inline __m128i load16(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline uint32_t mask16(__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); }
// Bit i: x's byte i is c.
inline uint32_t equal16(__m128i x, unsigned char c) {
  return mask16(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c))));
}
// Bit i: x's byte i lies in [first, first + count).
inline uint32_t range16(__m128i x, unsigned char first, unsigned char count) {
  const __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - first)));
  return mask16(_mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count))));
}
#else
struct Bytes16 {
  unsigned char b[16];
};
inline Bytes16 load16(const unsigned char* p) {
  Bytes16 x;
  std::memcpy(x.b, p, 16);
  return x;
}
inline uint32_t equal16(const Bytes16& x, unsigned char c) {
  uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= static_cast<uint32_t>(x.b[i] == c) << i;
  return m;
}
inline uint32_t range16(const Bytes16& x, unsigned char first, unsigned char count) {
  uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i)
    m |= static_cast<uint32_t>(static_cast<unsigned char>(x.b[i] - first) < count) << i;
  return m;
}
#endif

// Bit masks of 64 bytes of a chunk's text from at on (bit i: byte at + i),
// the bytes from n on left out: where the line breaks are, and where the
// upper-case letters and the NULs are.
inline uint64_t valid_bytes(size_t at, size_t n) {
  return n - at < 64 ? (uint64_t{1} << (n - at)) - 1 : ~uint64_t{0};
}
inline uint64_t lf_mask(const unsigned char* text, size_t at, size_t n) {
  uint64_t lf = 0;
  for (unsigned k = 0; k < 4; ++k) lf |= uint64_t{equal16(load16(text + at + 16 * k), '\n')} << (16 * k);
  return lf & valid_bytes(at, n);
}
inline void word_masks(const unsigned char* text, size_t at, size_t n, uint64_t& upper, uint64_t& nul) {
  upper = nul = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const auto x = load16(text + at + 16 * k);
    upper |= uint64_t{range16(x, 'A', 26)} << (16 * k);
    nul |= uint64_t{equal16(x, 0)} << (16 * k);
  }
  const uint64_t valid = valid_bytes(at, n);
  upper &= valid;
  nul &= valid;
}

// The value of the k (0..8) digits that end just before end, read as one
// little-endian word: the bytes before the digits are masked off and count
// as leading zeros.
inline uint64_t eight_digits_before(const unsigned char* end, size_t k) {
  if (k == 0) return 0;
  uint64_t word;
  std::memcpy(&word, end - 8, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  const uint64_t digits = ~uint64_t{0} << (8 * (8 - k));
  word = (word & digits) - (0x3030303030303030ull & digits);  // each digit byte is at least "0": no borrow
  word = word * 10 + (word >> 8);
  return (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

// The value of the first k (1..8) bytes of word, digits, the first one in
// the lowest byte: they move to the top (a borrow from the bytes above
// them leaves with those), where eight_digits_before reads them.
inline uint64_t first_digits(uint64_t word, unsigned k) {
  word = (word - 0x3030303030303030ull) << (8 * (8 - k));
  word = word * 10 + (word >> 8);
  return (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

// The bytes of a word before byte i (0..8).
constexpr auto kBytesBefore = [] {
  std::array<uint64_t, 9> t{};
  for (unsigned i = 0; i < 9; ++i) t[i] = i < 8 ? (uint64_t{1} << (8 * i)) - 1 : ~uint64_t{0};
  return t;
}();

// A counted word's value and its text (a text only for the letters whose
// values are drawn as they are read).
inline void take_value(Scan& s, unsigned slot, double v) {
  s.value[slot] = v;
  s.piece.seen |= static_cast<uint8_t>(1u << slot);
}

// The number text [text, text + length) of a word that is no usual short
// one: eight digits on either side of a "." at most read as all digits
// over an exact power of ten, any other text the long way; then the word's
// effect (slot: G's or a counted letter's).
[[gnu::noinline]] void take_long_number(const unsigned char* text, size_t length, uint32_t points,
                                        uint32_t minus, unsigned slot, Scan& s) {
  const uint32_t in_text = (1u << length) - 1;
  const uint32_t point = points & in_text, sign = minus & in_text;
  const size_t negative = sign & 1;
  const size_t point_at = point ? static_cast<size_t>(__builtin_ctz(point)) : length;
  const size_t int_digits = point_at - negative;
  const size_t frac_digits = point ? length - point_at - 1 : 0;
  const bool usual = sign == negative && (point & (point - 1)) == 0 && int_digits + frac_digits > 0 &&
                     int_digits <= 8 && frac_digits <= 8;
  double v;
  const uint64_t mantissa =
      usual ? eight_digits_before(text + point_at, int_digits) * detail::kPow10Int[frac_digits] +
                  eight_digits_before(text + length, frac_digits)
            : 0;
  if (usual && mantissa <= (uint64_t{1} << 53)) {
    v = static_cast<double>(mantissa) / detail::kExactPow10[frac_digits];
    if (negative) v = -v;
  } else {
    v = parse_number(reinterpret_cast<const char*>(text), length);
  }
  if (slot == kG) {
    g_word(s, v);
    return;
  }
  if (!point) v = v / 1000.0;  // thousandths
  take_value(s, slot, v);
  F6Text& t = s.text[slot];
  t.size = 0;
  if (usual && (kDrawn >> slot & 1))
    f6_text(reinterpret_cast<const char*>(text) + negative, int_digits, frac_digits, point != 0, t);
}

// One word whose letter stands at text[-1]: its number text is the run of
// digits, "-" and "." right after the letter, at most 16 bytes and not
// beyond room, read as atof reads it (the thousandths rule included); then
// its effect. Returns the stop, if any.
//
// The usual text, "-"? digits with at most one "." among them and at most
// eight bytes after the "-", is one word with the "." taken out: its digits
// as one integer over an exact power of ten (10^3 more for a thousandths
// value), which one correctly rounded division turns into atof's value.
template <bool kRoom>
[[gnu::always_inline]] inline uint8_t scan_word(const unsigned char* text, size_t room, Scan& s) {
  const auto x = load16(text);
  const uint32_t points = equal16(x, '.');
  const uint32_t minus = equal16(x, '-');
  const uint32_t number = range16(x, '0', 10) | points | minus;
  unsigned length = static_cast<unsigned>(__builtin_ctz(~number));  // 0..16: number has 16 bits
  if (kRoom && length > room) length = static_cast<unsigned>(room);
  if (length == 0) return PieceWords::kUnreadable;
  if (length == kMaxNumberBytes && (!kRoom || room > kMaxNumberBytes) &&
      is_number_byte(text[kMaxNumberBytes]))
    return PieceWords::kTooLong;
  const unsigned slot = kSlots[text[-1]];
  if (slot == kOther) return PieceWords::kNoStop;  // read, and dropped

  const uint32_t in_text = (1u << length) - 1;
  if (slot == kG && length <= 2 && ((points | minus) & in_text) == 0) {  // G00 .. G99: the code as it stands
    const unsigned code = length == 1 ? text[0] - '0' : (text[0] - '0') * 10u + (text[1] - '0');
    g_word(s, code);
    return PieceWords::kNoStop;
  }
  const uint32_t point = points & in_text;
  const unsigned negative = minus & 1;
  const unsigned bytes = length - negative;  // after the "-"
  const unsigned has_point = point != 0;
  if ((minus & in_text) != negative || (point & (point - 1)) || bytes - 1 - has_point >= 8 || bytes > 8 ||
      std::endian::native != std::endian::little) {
    take_long_number(text, length, points, minus, slot, s);
    return PieceWords::kNoStop;
  }
  // int_digits: where the "." stands after the "-", or all the bytes.
  const unsigned int_digits = has_point ? static_cast<unsigned>(__builtin_ctz(point)) - negative : bytes;
  const unsigned frac_digits = bytes - int_digits - has_point;
  uint64_t word;
  std::memcpy(&word, text + negative, 8);
  const uint64_t before = kBytesBefore[int_digits];
  word = (word & before) | ((word >> 8) & ~before);  // the "." out (none: the bytes after the digits move)
  const double digits = static_cast<double>(first_digits(word, bytes - has_point));
  if (slot == kG) {
    const double v = digits / detail::kExactPow10[frac_digits];
    g_word(s, negative ? -v : v);
    return PieceWords::kNoStop;
  }
  const double v = digits / detail::kExactPow10[has_point ? frac_digits : 3];  // 10^3: thousandths
  take_value(s, slot, negative ? -v : v);
  F6Text& t = s.text[slot];
  t.size = 0;
  if (kDrawn >> slot & 1)
    f6_text(reinterpret_cast<const char*>(text) + negative, int_digits, frac_digits, has_point, t);
  return PieceWords::kNoStop;
}

// How many values a piece has: one per seen bit.
constexpr auto kValueCount = [] {
  std::array<uint8_t, 128> t{};
  for (unsigned i = 0; i < 128; ++i) t[i] = static_cast<uint8_t>(std::popcount(i));
  return t;
}();

// Where the next piece and its values and texts go: room at the end of the
// chunk's, taken for kPieces pieces at a time, and counted when full or done.
struct Cursor {
  static constexpr size_t kPieces = 16;
  PieceWords* piece;
  double* value;
  F6Text* text;
};

// Counts what was put up to cur.
inline void count_up_to(Chunk& chunk, const Cursor& cur) {
  chunk.pieces.extend(static_cast<size_t>(cur.piece - (chunk.pieces.data() + chunk.pieces.size())));
  chunk.values.extend(static_cast<size_t>(cur.value - (chunk.values.data() + chunk.values.size())));
  chunk.texts.extend(static_cast<size_t>(cur.text - (chunk.texts.data() + chunk.texts.size())));
}
// Room for kPieces more pieces and their values and texts.
inline Cursor take_room(Chunk& chunk) {
  return {chunk.pieces.tail(Cursor::kPieces), chunk.values.tail(Cursor::kPieces * kCountedLetters),
          chunk.texts.tail(Cursor::kPieces * kCountedLetters)};
}
[[gnu::noinline]] Cursor count_and_take_room(Chunk& chunk, Cursor cur) {
  count_up_to(chunk, cur);
  return take_room(chunk);
}

// The piece goes to cur, whose values and texts are at cur.value and
// cur.text by slot: they move into letter order (most pieces have them so
// already: X, Y, Z first). left: the pieces cur has room for.
inline void put_piece(Chunk& chunk, Cursor& cur, unsigned& left, const PieceWords& piece) {
  const unsigned seen = piece.seen;
  if (seen & (seen + 1)) {  // a gap among the slots
    size_t k = 0;
    for (unsigned rest = seen; rest; rest &= rest - 1, ++k) {
      const int slot = __builtin_ctz(rest);
      cur.value[k] = cur.value[slot];
      cur.text[k] = cur.text[slot];
    }
  }
  *cur.piece++ = piece;
  cur.value += kValueCount[seen];
  cur.text += kValueCount[seen];
  if (--left == 0) {
    cur = count_and_take_room(chunk, cur);
    left = Cursor::kPieces;
  }
}

// The end of a piece that starts at text[start], from the bytes as they
// stand: the first LF within 254 characters ends it (a CR LF at the 254th
// character included), else it holds 254 bytes; never beyond n.
inline size_t piece_end(const unsigned char* text, size_t start, size_t n) {
  const size_t left = n - start;
  const auto* p = text + start;
  const auto* at =
      static_cast<const unsigned char*>(std::memchr(p, '\n', left < kPieceSize ? left : kPieceSize));
  if (at && (at - p < static_cast<ptrdiff_t>(kPieceChars) || p[kPieceChars - 1] == '\r'))
    return static_cast<size_t>(at + 1 - text);
  return left < kPieceChars ? n : start + kPieceChars;
}

// A piece without a line break in its first 64 bytes: a long line's, or
// the text's last. Its words 16 bytes at a time; returns its end, and
// whether it stops the conversion.
size_t long_piece(Chunk& chunk, const unsigned char* text, size_t start, size_t n, Cursor& cur,
                  unsigned& left, bool& stops) {
  const size_t end = piece_end(text, start, n);
  if (skipped(text[start])) return end;
  const size_t cut = start + kPieceChars;
  const size_t words_end = cut < n ? cut : n;  // a number text ends here at the latest
  Scan s{PieceWords{}, cur.value, cur.text};
  for (size_t at = start; at < end && !s.piece.stop; at += 16) {
    const auto x = load16(text + at);
    uint32_t valid = end - at >= 16 ? 0xFFFF : (1u << (end - at)) - 1;
    const uint32_t nul = equal16(x, 0) & valid;
    if (nul) valid &= (nul & (0 - nul)) - 1;  // the words end at the first NUL
    for (uint32_t letters = range16(x, 'A', 26) & valid; letters; letters &= letters - 1) {
      const size_t after = at + static_cast<size_t>(__builtin_ctz(letters)) + 1;
      if (const uint8_t stop = scan_word<true>(text + after, words_end - after, s)) {
        s.piece.stop = stop;
        break;
      }
    }
    if (nul) break;
  }
  if (s.piece.does_something()) {
    s.piece.end = static_cast<uint32_t>(end);
    put_piece(chunk, cur, left, s.piece);
  }
  stops = s.piece.stop;
  return end;
}

}  // namespace

// The pieces, from the chunk's start on: a piece runs to the first LF when
// that comes within 254 characters (a CR LF at the 254th character
// included), else it holds 254 bytes (a lone CR is one character of its
// own): fgets(line, 255, nc) of a text-mode stream. An upper-case letter
// starts a word; every other byte is passed over, and a NUL ends the words
// of its piece. A number text holds no letter, so every letter before the
// piece's LF (or its NUL) starts a word: a usual piece's words come from
// masks of the 64 bytes from its start or a little before.
void ScanChunk(Chunk& chunk) {
  const unsigned char* const text = chunk.text();
  const size_t n = chunk.size;
  chunk.pieces.clear();
  chunk.values.clear();
  chunk.texts.clear();
  Cursor cur = take_room(chunk);
  unsigned left = Cursor::kPieces;
  size_t base = 0;  // the masks are of the 64 bytes from here
  uint64_t lf = lf_mask(text, base, n);
  size_t words_base = SIZE_MAX;  // the letter and NUL masks are of the 64 bytes from here
  uint64_t upper = 0, nul = 0;
  for (size_t start = 0; start < n;) {
    size_t from = start - base;
    uint64_t ahead = from < 64 ? lf >> from : 0;  // the line breaks from start on
    if (!ahead) {
      if (from < 64 && skipped(text[start]) && base + 64 < n) {
        // A skipped piece beyond these 64 bytes: the next 64 follow on (the
        // pieces after it start there), its LF the first one in them.
        lf = lf_mask(text, base += 64, n);
        const size_t at = base + static_cast<size_t>(__builtin_ctzll(lf | uint64_t{1} << 63));
        if (lf && at < start + kPieceChars) {
          start = at + 1;
          continue;
        }
      }
      base = start;
      from = 0;
      ahead = lf = lf_mask(text, base, n);
      if (!ahead) {
        bool stops = false;
        start = long_piece(chunk, text, start, n, cur, left, stops);
        if (stops) break;
        continue;
      }
    }
    const uint64_t before_lf = (ahead & (0 - ahead)) - 1;  // the piece's bytes before its LF
    const size_t end = start + static_cast<size_t>(__builtin_ctzll(ahead)) + 1;
    if (!skipped(text[start])) {
      if (words_base != base) word_masks(text, words_base = base, n, upper, nul);
      uint64_t letters = (upper >> from) & before_lf;
      if (const uint64_t nuls = (nul >> from) & before_lf) letters &= (nuls & (0 - nuls)) - 1;
      if (letters) {
        Scan s{PieceWords{}, cur.value, cur.text};
        for (; letters; letters &= letters - 1) {
          // The LF ends every number text of the piece.
          const size_t after = start + static_cast<size_t>(__builtin_ctzll(letters)) + 1;
          if (const uint8_t stop = scan_word<false>(text + after, 0, s)) {
            s.piece.stop = stop;
            break;
          }
        }
        if (s.piece.does_something()) {
          s.piece.end = static_cast<uint32_t>(end);
          put_piece(chunk, cur, left, s.piece);
          if (s.piece.stop) break;  // after a piece that stops, nothing more
        }
      }
    }
    start = end;
  }
  count_up_to(chunk, cur);
}

}  // namespace conv
