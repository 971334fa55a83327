// The converter's number texts: atof, printf("%f") and printf("%d") without
// the process locale. Knows nothing of files, windows or the DXF layout.
#include "converter/numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

using u128 = unsigned __int128;

constexpr uint64_t kMillion = 1000000;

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

}  // namespace detail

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
  if constexpr (std::endian::native == std::endian::little) {
    if (exp_bits < 1023 + 26)
      return put_small(negative, exp_bits, exp_bits ? fraction | (uint64_t{1} << 52) : fraction, std::fabs(v),
                       out);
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

char* format_int(int v, char* out) { return std::to_chars(out, out + 12, v).ptr; }

}  // namespace conv
