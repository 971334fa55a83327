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

namespace detail {

const double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

const uint64_t kPow10Int[20] = {1ull,
                                10ull,
                                100ull,
                                1000ull,
                                10000ull,
                                100000ull,
                                1000000ull,
                                10000000ull,
                                100000000ull,
                                1000000000ull,
                                10000000000ull,
                                100000000000ull,
                                1000000000000ull,
                                10000000000000ull,
                                100000000000000ull,
                                1000000000000000ull,
                                10000000000000000ull,
                                100000000000000000ull,
                                1000000000000000000ull,
                                10000000000000000000ull};

double parse_decimal_slow(const char* text, size_t end, bool negative) {
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(text, text + end, value, std::chars_format::fixed);
  if (r.ec == std::errc::result_out_of_range) {
    // strtod gives HUGE_VAL on overflow and 0 on underflow, with the sign.
    bool above_one = false;
    for (size_t k = negative ? 1 : 0; k < end && text[k] != '.'; ++k) above_one |= text[k] != '0';
    value = above_one ? HUGE_VAL : 0.0;
    if (negative) value = -value;
  }
  return value;
}

}  // namespace detail

namespace {

using detail::kMillion;
using detail::u128;

// "00" "01" ... "99": two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void put_pair(char* p, uint32_t v) { std::memcpy(p, kDigitPairs + 2 * v, 2); }

// Number of decimal digits of v (1 for 0).
inline int digit_count(uint64_t v) {
  const int t = (std::bit_width(v) * 1233) >> 12;  // about log10(v): the count or one less
  return t + (v >= detail::kPow10Int[t]) + (v == 0);
}

// v in decimal, no sign, no padding.
inline char* put_uint(uint64_t v, char* out) {
  const int n = digit_count(v);
  char* p = out + n;
  while (v >= 100) {
    p -= 2;
    put_pair(p, static_cast<uint32_t>(v % 100));
    v /= 100;
  }
  if (v >= 10) {
    put_pair(p - 2, static_cast<uint32_t>(v));
  } else {
    p[-1] = static_cast<char>('0' + v);
  }
  return out + n;
}

// Six decimals of frac (< 10^6), zero-padded.
inline char* put_six(uint32_t frac, char* out) {
  const uint32_t high = frac / 10000, low = frac % 10000;
  put_pair(out, high);
  put_pair(out + 2, low / 100);
  put_pair(out + 4, low % 100);
  return out + 6;
}

// scaled = |v| * 10^6 rounded, written as the integer part, "." and six decimals.
inline char* put_scaled(u128 scaled, char* out) {
  uint64_t whole;
  uint32_t frac;
  if (scaled <= UINT64_MAX) {  // the common case, without a 128-bit division
    const uint64_t s = static_cast<uint64_t>(scaled);
    whole = s / kMillion;
    frac = static_cast<uint32_t>(s - whole * kMillion);
  } else {
    whole = static_cast<uint64_t>(scaled / kMillion);
    frac = static_cast<uint32_t>(scaled % kMillion);
  }
  out = put_uint(whole, out);
  *out++ = '.';
  return put_six(frac, out);
}

}  // namespace

namespace detail {

// The other shapes of f6_text: leading zeros, no digit before the ".", a
// thousandths value; D * 10^6 as an exact integer, written out.
bool f6_text_slow(const char* digits, size_t int_digits, size_t frac_digits, bool has_point, F6Text& t) {
  t.size = 0;
  if (int_digits + frac_digits == 0 || int_digits > 8 || frac_digits > 6 || (!has_point && frac_digits))
    return false;
  uint64_t all = 0;  // every digit, as one integer: below 10^14
  for (size_t i = 0; i < int_digits; ++i) all = all * 10 + static_cast<unsigned>(digits[i] - '0');
  for (size_t i = 0; i < frac_digits; ++i)
    all = all * 10 + static_cast<unsigned>(digits[int_digits + 1 + i] - '0');
  const uint64_t scaled = has_point ? all * kPow10Int[6 - frac_digits] : all * 1000;
  char text[32];
  const size_t size = static_cast<size_t>(put_scaled_small(scaled, text) - text);  // at most 15
  std::memcpy(t.text, text, sizeof t.text);
  t.size = static_cast<uint8_t>(size);
  return true;
}

char* format_f6_other(double v, char* out) {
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
    out = put_uint(mantissa << exponent, out);
    std::memcpy(out, ".000000", 7);
    return out + 7;
  }

  // |v| * 10^6 = mantissa * 10^6 / 2^shift; the product has at most 73 bits.
  const int shift = -exponent;
  if (shift >= 75) {  // product / 2^shift < 2^73 / 2^75 < 1/2: rounds to 0
    std::memcpy(out, "0.000000", 8);
    return out + 8;
  }
  // Round half to even in one addition: half - 1 plus the lowest kept bit
  // carries into the kept bits exactly when the rest is above half, or is
  // half and the kept value odd.
  const u128 product = static_cast<u128>(mantissa) * kMillion;
  const u128 lowest_kept = (product >> shift) & 1;
  const u128 scaled = (product + ((u128{1} << (shift - 1)) - 1) + lowest_kept) >> shift;
  return put_scaled(scaled, out);
}

}  // namespace detail

char* format_int(int v, char* out) { return std::to_chars(out, out + 12, v).ptr; }

}  // namespace conv
