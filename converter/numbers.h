// Locale-free number reading and writing for the converter, byte-identical
// to the C library's atof and printf("%f") / printf("%d"). Knows no file and no window.
#pragma once
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace conv {

// Writes v as printf("%d", v). out has room for 12 bytes. Returns the end.
char* format_int(int v, char* out);

// A "%f" text without its sign: at most 15 bytes, and their count in the
// 16th (0: no text).
struct F6Text {
  char text[15];
  uint8_t size;
};

namespace detail {
// The exact powers of ten 10^0 .. 10^22, and as integers 10^0 .. 10^19.
extern const double kExactPow10[23];
extern const uint64_t kPow10Int[20];
// The value of text[0..end), which has the form "-"? digits ("." digits)?
// with at least one digit, correctly rounded (std::from_chars, with strtod's
// results on overflow and underflow).
double parse_decimal_slow(const char* text, size_t end, bool negative);
bool f6_text_slow(const char* digits, size_t int_digits, size_t frac_digits, bool has_point, F6Text& t);

// The short path of format_f6, inline where it is called.
using u128 = unsigned __int128;
constexpr uint64_t kMillion = 1000000;

// The eight decimal digits of v (< 10^8) as values 0..9, one per byte, the
// first digit in the lowest byte: v splits into two halves of four digits,
// then each into two pairs, then each pair into two digits, all lanes of a
// 64-bit word at once (the multiply-shifts divide exactly by 100 and by 10
// within each lane's range).
inline uint64_t eight_digits(uint32_t v) {
  const uint64_t halves = (v / 10000) | (uint64_t{v % 10000} << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
  return tens | ((pairs - tens * 10) << 8);
}

constexpr uint64_t kAsciiZeros = 0x3030303030303030ull;

// |v| * 10^6 rounded half to even, from the exact binary value.
inline uint64_t scaled_exactly(int exp_bits, uint64_t mantissa) {
  int shift = 1075 - (exp_bits ? exp_bits : 1);  // |v| = mantissa / 2^shift
  if (shift > 127) shift = 127;                  // everything below 2^-53 rounds to 0 alike
  const u128 product = static_cast<u128>(mantissa) * kMillion;
  const u128 lowest_kept = (product >> shift) & 1;
  return static_cast<uint64_t>((product + ((u128{1} << (shift - 1)) - 1) + lowest_kept) >> shift);
}

// |v| * 10^6 rounded half to even, for |v| < 2^26. The product t of the
// doubles lies within 2^-7 of the exact one (t < 2^46, half its ulp at most
// 2^-7), so t rounded to an integer (adding and taking away 2^52 rounds
// half to even) is the answer unless t lies within 2^-6 of a half, where
// the exact product decides.
inline uint64_t scaled_six(double magnitude, int exp_bits, uint64_t mantissa) {
  const double t = magnitude * 1e6;
  const double r = (t + 4503599627370496.0) - 4503599627370496.0;
  const double d = t - r;
  if (d < 0.5 - 0.015625 && d > -0.5 + 0.015625) return static_cast<uint64_t>(r);
  return scaled_exactly(exp_bits, mantissa);
}

// scaled / 10^6 (scaled < 10^14) with six decimals: the integer part
// without leading zeros (one digit stays), ".", the decimals. Writes up to
// 17 bytes beyond out.
#if defined(__SSE2__)
// The integer part and the decimals, eight digits each (the decimals' first
// two are zeros), in one register: each splits into two halves of four
// digits (x / 10^4 as (x * 0xd1b71759) >> 45, exact for x < 2^32); each
// half h, four times over in 16-bit lanes, becomes h / 1000, h / 100,
// h / 10, h by multiply-highs (h * 4 * m >> 16, then a shift: m = 8389,
// 5243, 13108, 32768 with the shifts 9, 5, 3, 1, exact for h < 10^4), and
// subtracting ten times each lane's left neighbour leaves its digit.
inline char* put_scaled_small(uint64_t scaled, char* out) {
  const uint32_t whole = static_cast<uint32_t>(scaled / kMillion);  // below 10^8
  const uint32_t frac = static_cast<uint32_t>(scaled - uint64_t{whole} * kMillion);
  const __m128i both = _mm_set_epi32(0, static_cast<int>(frac), 0, static_cast<int>(whole));
  const __m128i high = _mm_srli_epi64(_mm_mul_epu32(both, _mm_set1_epi32(static_cast<int>(0xd1b71759))), 45);
  const __m128i low = _mm_sub_epi32(both, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
  // 16-bit lanes: whole's high half, 0, frac's high half, 0, then the low halves.
  const __m128i halves = _mm_packs_epi32(high, low);
  const __m128i whole4 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(halves, 0x00), 0x00);
  const __m128i frac4 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(halves, 0xAA), 0xAA);
  const __m128i div = _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768);
  const __m128i shift = _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768);
  const __m128i ten = _mm_set1_epi16(10);
  auto digits = [&](__m128i h) {
    const __m128i quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(_mm_slli_epi16(h, 2), div), shift);
    return _mm_sub_epi16(quotients, _mm_slli_epi64(_mm_mullo_epi16(quotients, ten), 16));
  };
  const __m128i text = _mm_add_epi8(_mm_packus_epi16(digits(whole4), digits(frac4)), _mm_set1_epi8('0'));
  const uint32_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8('0'))));
  const int leading_zeros = __builtin_ctz(~zeros | 0x80);  // at most 7: one digit stays
  const uint64_t integer_text = static_cast<uint64_t>(_mm_cvtsi128_si64(text)) >> (8 * leading_zeros);
  const uint64_t decimals_text =
      static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(text, text))) >> 16;
  std::memcpy(out, &integer_text, 8);
  out += 8 - leading_zeros;
  *out++ = '.';
  std::memcpy(out, &decimals_text, 8);
  return out + 6;
}
#else
inline char* put_scaled_small(uint64_t scaled, char* out) {
  const uint64_t whole = scaled / kMillion;  // below 10^8
  const uint32_t frac = static_cast<uint32_t>(scaled - whole * kMillion);
  const uint64_t digits = eight_digits(static_cast<uint32_t>(whole));
  const int leading_zeros = std::countr_zero(digits | (uint64_t{1} << 56)) / 8;  // at most 7
  const uint64_t integer_text = (digits + kAsciiZeros) >> (8 * leading_zeros);
  std::memcpy(out, &integer_text, 8);
  out += 8 - leading_zeros;
  *out++ = '.';
  const uint64_t decimals_text = (eight_digits(frac) + kAsciiZeros) >> 16;  // "00" and six digits
  std::memcpy(out, &decimals_text, 8);
  return out + 6;
}
#endif

// |v| < 2^26 as "%f" without a branch on its digits: scaled = |v| * 10^6
// rounded (as in format_f6), then eight digits of the integer part with its
// leading zeros dropped (one digit stays), ".", and six decimals. Writes up
// to 18 bytes beyond out.
inline char* put_small(bool negative, int exp_bits, uint64_t mantissa, double magnitude, char* out) {
  const uint64_t scaled = scaled_six(magnitude, exp_bits, mantissa);  // below 2^26 * 10^6
  *out = '-';
  return put_scaled_small(scaled, out + negative);
}

// "%f" of every value that put_small does not take.
char* format_f6_other(double v, char* out);

}  // namespace detail

// Writes v as printf("%f", v) does (six decimals, round half to even on the
// exact binary value, "-0.000000" for a negative zero, "inf"/"nan" forms of
// glibc) into out, which has room for at least 330 bytes. Returns the end.
// The values of drawings (below 2^26) take the short path, where it is
// called.
inline char* format_f6(double v, char* out) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int exp_bits = static_cast<int>((bits >> 52) & 0x7FF);
  if (std::endian::native == std::endian::little && exp_bits < 1023 + 26) {
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    return detail::put_small(bits >> 63, exp_bits, exp_bits ? fraction | (uint64_t{1} << 52) : fraction,
                             std::fabs(v), out);
  }
  return detail::format_f6_other(v, out);
}

// atof on a number text made of digits, "-" and ".": the longest beginning
// that forms "-"? digits ("." digits)? gives the value, else 0. Correctly
// rounded, as glibc's strtod.
//
// A mantissa of at most 2^53 (all digits read as one integer) over an exact
// power of ten is a single correctly rounded division (Clinger's fast path);
// every other text goes to the slow path.
inline double parse_number(const char* text, size_t n) {
  size_t i = 0;
  const bool negative = n > 0 && text[0] == '-';
  if (negative) i = 1;
  uint64_t mantissa = 0;
  size_t digits = 0;
  for (; i < n; ++i) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
    if (d > 9) break;
    mantissa = mantissa * 10 + d;  // wraps only beyond 19 digits, which the slow path takes
    ++digits;
  }
  size_t decimals = 0;
  if (i < n && text[i] == '.') {
    size_t j = i + 1;
    for (; j < n; ++j) {
      const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(text[j])) - '0';
      if (d > 9) break;
      mantissa = mantissa * 10 + d;
      ++decimals;
    }
    if (digits + decimals > 0) i = j;
    digits += decimals;
  }
  if (digits == 0) return 0.0;  // atof gives +0 for "", "-", ".", "-."
  if (digits > 19 || mantissa > (uint64_t{1} << 53) || decimals > 22)
    return detail::parse_decimal_slow(text, i, negative);
  double v = static_cast<double>(mantissa);
  if (decimals) v = v / detail::kExactPow10[decimals];
  return negative ? -v : v;
}

// "%f" of a value read from a number text, from the text's digits alone.
//
// The number text "-"? I ("." F)? with at least one digit, I of at most 8
// digits and F of at most 6, stands for the decimal D = I.F, or without a
// "." (a thousandths value) for D = I / 1000: a multiple of 10^-6 with
// |D| < 10^8. The value v the converter reads from it is the double nearest
// to D: atof rounds correctly (parse_number, and the scanner's division of
// the digits' integer by an exact power of ten, as well), and the
// thousandths' v = atof(I) / 1000 divides the exact integer I < 2^53 once,
// correctly rounded. "-" only negates. So |v| is the double nearest to |D|.
//
// |D| < 10^8 < 2^27: there the doubles lie at most 2^-26 apart, so
// |v| - |D| is at most 2^-27 < 10^-8 in size. printf("%f", v) writes v's
// sign and the multiple of 10^-6 nearest to |v| (ties to even, on the exact
// binary value). |D| is such a multiple within 2^-27 of |v|, and every other
// one lies more than 10^-6 - 2^-27 > 5 * 10^-7 away: |D| is the nearest,
// and no tie arises. So the text is the sign of v, then the digits of |D|:
// I without its leading zeros ("0" when nothing is left), ".", F filled up
// with zeros to six decimals (for a thousandths value, I's last three
// digits, left-filled with zeros, then "000").
//
// The sign is v's (its bit: "-0" reads as -0.0, "-0.5" as -0.5). Values
// only computed from such texts (an incremental target, an arc's centre)
// are no readings of a text: only a double with the same bits has the text.
//
// digits: the first byte after the "-", if any: int_digits digits, then
// when has_point "." and frac_digits digits. 16 bytes from digits on must
// be readable. t gets the text without the sign; false (t.size 0) for a
// text outside that kind (no digit, more than 8 before or 6 after the ".").
namespace detail {
// For each count c of 0..15 bytes: which bytes of two little-endian words
// are kept (the first c), and "0" in the others.
struct KeepBytes {
  uint64_t low, high, low_zeros, high_zeros;
};
inline constexpr auto kKeepBytes = [] {
  constexpr uint64_t kZeros = 0x3030303030303030ull;
  std::array<KeepBytes, 16> t{};
  for (size_t c = 0; c < 16; ++c) {
    t[c].low = c >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * c)) - 1;
    t[c].high = c <= 8 ? 0 : (uint64_t{1} << (8 * (c - 8))) - 1;
    t[c].low_zeros = kZeros & ~t[c].low;
    t[c].high_zeros = kZeros & ~t[c].high;
  }
  return t;
}();
}  // namespace detail

inline bool f6_text(const char* digits, size_t int_digits, size_t frac_digits, bool has_point, F6Text& t) {
  if constexpr (std::endian::native == std::endian::little) {
    // The usual shape: I without leading zeros (or a lone "0"), a ".", F.
    // The text is the number's own bytes, "0" written over what follows.
    if (has_point && frac_digits <= 6 && int_digits - 1 < 8 && (int_digits == 1 || digits[0] != '0')) {
      const detail::KeepBytes& keep = detail::kKeepBytes[int_digits + 1 + frac_digits];  // at most 15
      uint64_t low, high;
      std::memcpy(&low, digits, 8);
      std::memcpy(&high, digits + 8, 8);
      low = (low & keep.low) | keep.low_zeros;
      high = (high & keep.high) | keep.high_zeros;
      std::memcpy(&t, &low, 8);
      std::memcpy(reinterpret_cast<char*>(&t) + 8, &high, 8);
      t.size = static_cast<uint8_t>(int_digits + 7);
      return true;
    }
  }
  return detail::f6_text_slow(digits, int_digits, frac_digits, has_point, t);
}

}  // namespace conv
