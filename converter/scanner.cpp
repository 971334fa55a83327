// The scanner: finds the words of every piece of a chunk and reads their
// numbers, 16 or 32 bytes at a time. Knows no modal state, no DXF and no window.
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
inline bool skipped(unsigned char c) { return c == '(' || c == '/' || c == '*' || c == '\\' || c == '%'; }

// The integer part of a G value, truncated toward zero; a value below the
// int range gives INT_MIN, as the 32-bit truncating conversion does.
inline int integer_part(double v) { return v > -2147483649.0 ? static_cast<int>(v) : INT_MIN; }

// A letter's slot: a counted letter's own (PieceWords::Letter), G's, or
// that of every other byte.
constexpr uint8_t kG = kCountedLetters, kOther = kCountedLetters + 1;

// A piece's words while it is scanned: the counted words' values by slot.
struct Scan {
  PieceWords piece;
  double value[kCountedLetters];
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

// One word's value: the thousandths rule, then its effect or its slot.
inline void take_word(unsigned char letter, double v, bool has_point, Scan& s) {
  const unsigned slot = kSlots[letter];
  if (slot == kG) {
    g_word(s, v);
  } else if (slot < kG) {
    if (!has_point) v = v / 1000.0;  // thousandths
    s.value[slot] = v;
    s.piece.seen |= static_cast<uint8_t>(1u << slot);
  }
}

// The values of the seen slots, in slot order; returns their end.
inline double* pack(const Scan& s, double* out) {
  for (unsigned seen = s.piece.seen; seen; seen &= seen - 1) *out++ = s.value[std::countr_zero(seen)];
  return out;
}

// The word scanner looks at 16 or 32 bytes at a time: bit masks show where
// the letters are and where a number text ends, and a usual number text is
// read eight digits at a time. It reads up to 48 bytes beyond a piece's
// start or end and 8 bytes before a number text, which a chunk's padding
// makes readable.

#if defined(__SSE2__)
inline __m128i load16(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline uint32_t mask16(__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); }
// Bit i: p[i] is c.
inline uint32_t equal16(const unsigned char* p, unsigned char c) {
  return mask16(_mm_cmpeq_epi8(load16(p), _mm_set1_epi8(static_cast<char>(c))));
}
// Bit i: p[i] lies in [first, first + count).
inline uint32_t range16(const unsigned char* p, unsigned char first, unsigned char count) {
  const __m128i shifted = _mm_add_epi8(load16(p), _mm_set1_epi8(static_cast<char>(0x80 - first)));
  return mask16(_mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count))));
}
#else
inline uint32_t equal16(const unsigned char* p, unsigned char c) {
  uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= static_cast<uint32_t>(p[i] == c) << i;
  return m;
}
inline uint32_t range16(const unsigned char* p, unsigned char first, unsigned char count) {
  uint32_t m = 0;
  for (unsigned i = 0; i < 16; ++i)
    m |= static_cast<uint32_t>(static_cast<unsigned char>(p[i] - first) < count) << i;
  return m;
}
#endif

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

// One word whose letter stands at text[-1]: its number text is the run of
// digits, "-" and "." right after the letter, at most 16 bytes, read as atof
// reads it. Returns the stop, if any; next: the byte after the number text.
inline uint8_t scan_word(const unsigned char* text, const unsigned char* end, Scan& s,
                         const unsigned char*& next) {
  const uint32_t digits = range16(text, '0', 10);
  const uint32_t points = equal16(text, '.');
  const uint32_t minus = equal16(text, '-');
  const size_t room = static_cast<size_t>(end - text);
  size_t length = static_cast<size_t>(std::countr_zero(~(digits | points | minus)));  // 0..16
  if (length > room) length = room;
  if (length == 0) return PieceWords::kUnreadable;
  if (length == kMaxNumberBytes && room > kMaxNumberBytes && is_number_byte(text[kMaxNumberBytes]))
    return PieceWords::kTooLong;
  next = text + length;

  // The usual shape: "-"? digits with at most one "." among them, at most
  // eight digits on either side: all digits as one integer over an exact
  // power of ten, which one correctly rounded division turns into atof's
  // value. Any other text goes the long way.
  const uint32_t in_text = (1u << length) - 1;
  const uint32_t point = points & in_text, sign = minus & in_text;
  const bool has_point = point != 0;
  const size_t point_at = has_point ? static_cast<size_t>(std::countr_zero(point)) : length;
  const size_t int_digits = point_at - (sign & 1);
  const size_t frac_digits = has_point ? length - point_at - 1 : 0;
  double v;
  if ((sign & ~1u) == 0 && (point & (point - 1)) == 0 && int_digits + frac_digits > 0 && int_digits <= 8 &&
      frac_digits <= 8) {
    const uint64_t mantissa =
        eight_digits_before(text + point_at, int_digits) * detail::kPow10Int[frac_digits] +
        eight_digits_before(text + length, frac_digits);
    if (mantissa <= (uint64_t{1} << 53)) {
      v = static_cast<double>(mantissa) / detail::kExactPow10[frac_digits];
      if (sign) v = -v;
    } else {
      v = parse_number(reinterpret_cast<const char*>(text), length);
    }
  } else {
    v = parse_number(reinterpret_cast<const char*>(text), length);
  }
  take_word(text[-1], v, has_point, s);
  return PieceWords::kNoStop;
}

// The words of the piece [p, end): an upper-case letter starts a word, every
// other byte is passed over; the scan ends at a NUL. Returns the stop, if any.
uint8_t scan_words(const unsigned char* p, const unsigned char* end, Scan& s) {
  for (const unsigned char* base = p; base < end; base += 32) {
    const size_t span = static_cast<size_t>(end - base);
    uint32_t valid = span >= 32 ? ~0u : (1u << span) - 1;
    const uint32_t nul = (equal16(base, 0) | equal16(base + 16, 0) << 16) & valid;
    if (nul) valid &= (nul & (0u - nul)) - 1;  // the scan ends at the first NUL
    uint32_t letters = (range16(base, 'A', 26) | range16(base + 16, 'A', 26) << 16) & valid;
    while (letters) {
      const unsigned at = static_cast<unsigned>(std::countr_zero(letters));
      const unsigned char* next = nullptr;
      if (const uint8_t stop = scan_word(base + at + 1, end, s, next)) return stop;
      const size_t past = static_cast<size_t>(next - base);  // letters resume after the number
      letters &= past >= 32 ? 0 : ~0u << past;
    }
    if (nul) break;
  }
  return PieceWords::kNoStop;
}

// The end of the piece that starts at p, from the bytes as they stand on
// disk: fgets(line, 255, nc) of a text-mode stream takes at most 254
// characters and stops after a line break, where CR LF is one character.
// So the piece runs to the first LF when that comes within 254 characters
// (a CR LF at the 254th character included), else it holds 254 bytes (a
// lone CR is one character of its own). p[0..254] must be readable.
inline const unsigned char* piece_end(const unsigned char* p) {
  if (const uint32_t lf = equal16(p, '\n') | equal16(p + 16, '\n') << 16) return p + std::countr_zero(lf) + 1;
  const auto* at = static_cast<const unsigned char*>(std::memchr(p, '\n', kPieceChars + 1));
  if (at && (at - p < static_cast<ptrdiff_t>(kPieceChars) || p[kPieceChars - 1] == '\r')) return at + 1;
  return p + kPieceChars;
}

}  // namespace

void ScanChunk(Chunk& chunk) {
  const unsigned char* const begin = chunk.text();
  const unsigned char* const end = begin + chunk.size;
  chunk.pieces.clear();
  chunk.values.clear();
  for (const unsigned char* p = begin; p < end;) {
    const unsigned char* e = piece_end(p);
    if (e > end) e = end;  // the chunk ends at a piece boundary
    if (!skipped(*p)) {
      Scan s;
      s.piece.stop = scan_words(p, e, s);
      if (s.piece.does_something()) {
        s.piece.end = static_cast<uint32_t>(e - begin);
        chunk.pieces.push_back(s.piece);
        double packed[kCountedLetters];
        chunk.values.append(packed, pack(s, packed));
      }
      if (s.piece.stop) return;
    }
    p = e;
  }
}

}  // namespace conv
