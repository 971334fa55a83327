// Locale-free number reading and writing for the converter, byte-identical
// to the C library's atof and printf("%f") / printf("%d"). Knows no file and no window.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace conv {

// Writes v as printf("%f", v) does (six decimals, round half to even on the
// exact binary value, "-0.000000" for a negative zero, "inf"/"nan" forms of
// glibc) into out, which has room for at least 330 bytes. Returns the end.
char* format_f6(double v, char* out);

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
}  // namespace detail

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
