// The converter's number texts: atof, printf("%f") and printf("%d") without
// the process locale. Knows nothing of files, windows or the DXF layout.
#include "converter/numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace conv {
namespace {

using u128 = unsigned __int128;

constexpr uint64_t kMillion = 1000000;

// Six decimals of frac (< 10^6), zero-padded.
char* put_six(uint32_t frac, char* out) {
  for (int i = 5; i >= 0; --i) {
    out[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  return out + 6;
}

char* put_u64(uint64_t v, char* out) { return std::to_chars(out, out + 20, v).ptr; }

// scaled = round-half-even(|v| * 10^6) for |v| < 2^52, written as the
// integer part, "." and six decimals.
char* put_scaled(u128 scaled, char* out) {
  uint64_t whole;
  uint32_t frac;
  if (scaled <= UINT64_MAX) {  // the common case, without a 128-bit division
    const uint64_t s = static_cast<uint64_t>(scaled);
    whole = s / kMillion;
    frac = static_cast<uint32_t>(s % kMillion);
  } else {
    whole = static_cast<uint64_t>(scaled / kMillion);
    frac = static_cast<uint32_t>(scaled % kMillion);
  }
  out = put_u64(whole, out);
  *out++ = '.';
  return put_six(frac, out);
}

}  // namespace

char* format_f6(double v, char* out) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const bool negative = bits >> 63;
  const int exp_bits = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);

  if (exp_bits == 0x7FF) {  // glibc's texts for the non-finite values
    const char* text = fraction ? (negative ? "-nan" : "nan") : (negative ? "-inf" : "inf");
    size_t len = std::strlen(text);
    std::memcpy(out, text, len);
    return out + len;
  }
  if (negative) *out++ = '-';

  // |v| = mantissa * 2^exponent exactly.
  const uint64_t mantissa = exp_bits ? fraction | (uint64_t{1} << 52) : fraction;
  const int exponent = exp_bits ? exp_bits - 1075 : -1074;

  if (exponent >= 0) {
    if (exponent > 10)  // beyond 2^63: the exact general path
      return std::to_chars(out, out + 320, std::fabs(v), std::chars_format::fixed, 6).ptr;
    out = put_u64(mantissa << exponent, out);
    std::memcpy(out, ".000000", 7);
    return out + 7;
  }

  // |v| * 10^6 = mantissa * 10^6 / 2^shift; the product has at most 73 bits.
  const int shift = -exponent;
  if (shift >= 75) {  // product / 2^shift < 2^73 / 2^75 < 1/2: rounds to 0
    std::memcpy(out, "0.000000", 8);
    return out + 8;
  }
  const u128 product = static_cast<u128>(mantissa) * kMillion;
  u128 scaled = product >> shift;
  const u128 rest = product & ((u128{1} << shift) - 1);
  const u128 half = u128{1} << (shift - 1);
  if (rest > half || (rest == half && (scaled & 1))) ++scaled;
  return put_scaled(scaled, out);
}

char* format_int(int v, char* out) { return std::to_chars(out, out + 12, v).ptr; }

double parse_number(const char* text, size_t n) {
  // The longest beginning of the form "-"? digits? ("." digits?)? that holds a digit.
  size_t i = 0;
  const bool negative = n > 0 && text[0] == '-';
  if (negative) i = 1;
  const size_t int_start = i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  const size_t int_digits = i - int_start;
  size_t frac_digits = 0;
  if (i < n && text[i] == '.') {
    size_t j = i + 1;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
    frac_digits = j - i - 1;
    if (int_digits + frac_digits > 0) i = j;
  }
  if (int_digits + frac_digits == 0) return 0.0;  // atof gives +0 for "-", ".", "-."

  double value = 0.0;
  const std::from_chars_result r = std::from_chars(text, text + i, value, std::chars_format::fixed);
  if (r.ec == std::errc::result_out_of_range) {
    // strtod gives HUGE_VAL on overflow and 0 on underflow, with the sign.
    bool above_one = false;
    for (size_t k = int_start; k < int_start + int_digits; ++k) above_one |= text[k] != '0';
    value = above_one ? HUGE_VAL : 0.0;
    if (negative) value = -value;
  }
  return value;
}

}  // namespace conv
