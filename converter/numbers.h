// Locale-free number reading and writing for the converter, byte-identical
// to the C library's atof and printf("%f") / printf("%d"). Knows no file and no window.
#pragma once
#include <cstddef>
#include <cstdint>

namespace conv {

// Writes v as printf("%f", v) does (six decimals, round half to even on the
// exact binary value, "-0.000000" for a negative zero, "inf"/"nan" forms of
// glibc) into out, which has room for at least 330 bytes. Returns the end.
char* format_f6(double v, char* out);

// Writes v as printf("%d", v). out has room for 12 bytes. Returns the end.
char* format_int(int v, char* out);

namespace detail {
// The exact powers of ten 10^0 .. 10^22, and as integers 10^0 .. 10^19.
extern const double kExactPow10[23];
extern const uint64_t kPow10Int[20];
// The value of text[0..end), which has the form "-"? digits ("." digits)?
// with at least one digit, correctly rounded (std::from_chars, with strtod's
// results on overflow and underflow).
double parse_decimal_slow(const char* text, size_t end, bool negative);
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

}  // namespace conv
