// Tests of the converter's number texts against the C library's own
// atof and snprintf, which only this test calls.
#include "converter/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kScale = 50;  // the sanitizer build checks far fewer values
#else
constexpr uint64_t kScale = 1;
#endif

std::string f6(double v) {
  char buf[400];
  char* end = conv::format_f6(v, buf);
  return std::string(buf, end);
}

std::string hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a (bits %016llx)", v,
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
  return buf;
}

// Compares format_f6 with snprintf("%f") on `count` values from `next`;
// reports the first few differences.
void expect_like_printf(uint64_t count, const std::function<double()>& next) {
  char ours[400], theirs[400];
  int failures = 0;
  for (uint64_t i = 0; i < count && failures < 5; ++i) {
    const double v = next();
    const size_t n = static_cast<size_t>(conv::format_f6(v, ours) - ours);
    const int m = std::snprintf(theirs, sizeof theirs, "%f", v);
    if (n != static_cast<size_t>(m) || std::memcmp(ours, theirs, n) != 0) {
      ADD_FAILURE() << hex(v) << ": ours " << std::string(ours, n) << ", printf " << theirs;
      ++failures;
    }
  }
}

TEST(FormatF6, Table) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {392.65, "392.650000"},
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {-1e-9, "-0.000000"},
      {1.0, "1.000000"},
      {-1.5, "-1.500000"},
      {0.1, "0.100000"},
      {1e-6, "0.000001"},
      {4e-7, "0.000000"},
      {6e-7, "0.000001"},
      {0.0000005, "0.000000"},   // the double lies just below the tie
      {0.0078125, "0.007812"},   // 1/128: an exact tie, to the even 2
      {0.0234375, "0.023438"},   // 3/128: an exact tie, to the even 8
      {0.99999949, "0.999999"},  // just below the carry
      {0.9999995, "1.000000"},   // the double lies just above the tie: a carry
      {123456789.125, "123456789.125000"},
      {-2147483648.0, "-2147483648.000000"},
      {9007199254740993.0, "9007199254740992.000000"},
      {1e16, "10000000000000000.000000"},
      {1e22, "10000000000000000000000.000000"},
      {1e23, "99999999999999991611392.000000"},
      {std::ldexp(1.0, 64), "18446744073709551616.000000"},
      {std::numeric_limits<double>::denorm_min(), "0.000000"},
      {-std::numeric_limits<double>::denorm_min(), "-0.000000"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(f6(c.v), c.text) << hex(c.v);
}

TEST(FormatF6, LargestMagnitudesArePrintedInFull) {
  const std::string max = f6(DBL_MAX);
  EXPECT_EQ(max.size(), 309u + 7u);
  EXPECT_EQ(max.substr(0, 17), "17976931348623157");
  EXPECT_EQ(max.substr(max.size() - 7), ".000000");
  EXPECT_EQ(f6(-DBL_MAX), "-" + max);
}

TEST(FormatF6, LikePrintfOnRandomBitPatterns) {
  std::mt19937_64 rng(1);
  expect_like_printf(2'000'000 / kScale, [&] { return std::bit_cast<double>(rng()); });
}

TEST(FormatF6, LikePrintfOnValuesOfDrawings) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> exponent(-7.0, 16.0);
  expect_like_printf(8'000'000 / kScale, [&] {
    const double v = std::pow(10.0, exponent(rng));
    return rng() & 1 ? -v : v;
  });
}

TEST(FormatF6, LikePrintfOnDecimalAndBinaryFractions) {
  std::mt19937_64 rng(3);
  expect_like_printf(5'000'000 / kScale, [&] {
    const uint64_t r = rng();
    const double k = static_cast<double>(rng() >> (11 + r % 40));
    const double v = (r >> 8) & 1 ? k / std::pow(10.0, static_cast<double>((r >> 16) % 13))
                                  : std::ldexp(k, -static_cast<int>((r >> 16) % 90));
    return (r >> 9) & 1 ? -v : v;
  });
}

// Exact ties at the seventh decimal (the doubles whose value times 10^6 ends
// in exactly .5 are the odd multiples of 1/128), the doubles nearest to other
// ties and to a carry, and their neighbours.
TEST(FormatF6, LikePrintfAtRoundingBoundaries) {
  std::mt19937_64 rng(4);
  expect_like_printf(5'000'000 / kScale, [&] {
    const uint64_t r = rng();
    double v;
    switch (r % 4) {
      case 0:  // k / 2^7: the seventh decimal is exactly 5 when k is odd
        v = std::ldexp(static_cast<double>((rng() >> 20) | 1), -7);
        break;
      case 1:  // nearest double to a tie (k + 0.5) / 10^6
        v = (static_cast<double>(rng() >> 24) + 0.5) / 1e6;
        break;
      case 2:  // nearest double to an odd multiple of 5e-7, up to 1e9
        v = static_cast<double>((rng() >> 34) * 2 + 1) * 5e-7;
        break;
      default:  // just under a carry: 0.9999995, 99.9999995, ...
        v = std::pow(10.0, static_cast<double>((r >> 8) % 10)) - 5e-7;
        break;
    }
    const int steps = static_cast<int>((r >> 16) % 7) - 3;  // -3..3 ulps away
    for (int s = 0; s < std::abs(steps); ++s) v = std::nextafter(v, steps < 0 ? 0.0 : HUGE_VAL);
    return (r >> 12) & 1 ? -v : v;
  });
}

TEST(FormatF6, LikePrintfOnPowersOfTwoAndExtremes) {
  std::vector<double> values;
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)});
  }
  values.insert(values.end(),
                {DBL_MAX, DBL_MIN, std::nextafter(DBL_MIN, 0.0), std::numeric_limits<double>::denorm_min()});
  for (uint64_t sub = 1; sub < (uint64_t{1} << 52); sub = sub * 3 + 1)
    values.push_back(std::bit_cast<double>(sub));
  size_t i = 0;
  expect_like_printf(2 * values.size(), [&] {
    const double v = values[i / 2];
    return i++ % 2 ? -v : v;
  });
}

// The short path takes |v| < 2^26 (eight integer digits at most, found
// without a branch); the neighbours of its limit, of a carry into a new
// integer digit and of zero go either way.
TEST(FormatF6, LikePrintfAroundTheShortPathsLimits) {
  std::vector<double> values;
  for (double p = 1; p <= 1e9; p *= 10) values.insert(values.end(), {p, p - 5e-7, p - 4.99e-7, p - 1e-6});
  for (int e = 20; e <= 30; ++e) values.push_back(std::ldexp(1.0, e));
  values.insert(values.end(), {67108863.9999995, 67108863.99999949, 67108863.99999999, 99999999.9999995, 0.0,
                               5e-7, 4.9999999999999e-7, std::ldexp(1.0, -21), std::ldexp(1.0, -22)});
  size_t i = 0;
  expect_like_printf(values.size() * 7 * 2, [&] {
    const double base = values[i / 14];
    double v = base;
    for (int s = 0; s < static_cast<int>(i % 7) - 3; ++s) v = std::nextafter(v, HUGE_VAL);
    for (int s = 0; s < 3 - static_cast<int>(i % 7); ++s) v = std::nextafter(v, -HUGE_VAL);
    const bool negative = (i / 7) % 2;
    ++i;
    return negative ? -v : v;
  });
}

// Every four-digit group in every place of the short path's digits (below
// 2^26): the integer part's low half and the decimals' last four digits
// each 0000..9999, the integer part's high half 0000..6710 and the
// decimals' first two digits going round.
TEST(FormatF6, LikePrintfOnEveryFourDigitGroup) {
  uint64_t i = 0;
  expect_like_printf(2 * 10000, [&] {
    const uint64_t n = i % 10000;
    const double v =
        static_cast<double>(n % 6711 * 10000 + n) + static_cast<double>(n % 100 * 10000 + n) / 1e6;
    return i++ < 10000 ? v : -v;
  });
}

TEST(FormatInt, Table) {
  const struct {
    int v;
    const char* text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {-1, "-1"}, {256, "256"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    char buf[12];
    EXPECT_EQ(std::string(buf, conv::format_int(c.v, buf)), c.text);
  }
}

// ---------------------------------------------------------------- f6_text

// The shape of a number text "-"? digits ("." digits)?, as the scanner
// hands it to f6_text.
struct Shape {
  bool negative = false, has_point = false;
  size_t int_digits = 0, frac_digits = 0;
};
Shape shape_of(const std::string& number) {
  Shape sh;
  sh.negative = !number.empty() && number[0] == '-';
  const size_t point = number.find('.');
  sh.has_point = point != std::string::npos;
  sh.int_digits = (sh.has_point ? point : number.size()) - sh.negative;
  sh.frac_digits = sh.has_point ? number.size() - point - 1 : 0;
  return sh;
}

// f6_text of a number text, or nothing when it gives none. The text stands
// in a buffer of readable bytes after it, filled with digits, points and
// signs that must not show.
std::optional<std::string> text_of(const std::string& number) {
  const Shape sh = shape_of(number);
  char buf[64];
  for (size_t i = 0; i < sizeof buf; ++i) buf[i] = "7.-"[i % 3];
  std::memcpy(buf, number.data(), number.size());
  conv::F6Text t;
  std::memset(&t, 'x', sizeof t);
  const bool made = conv::f6_text(buf + sh.negative, sh.int_digits, sh.frac_digits, sh.has_point, t);
  if (!made) {
    EXPECT_EQ(t.size, 0) << number;
    return std::nullopt;
  }
  EXPECT_GT(t.size, 0) << number;
  EXPECT_LE(t.size, sizeof t.text) << number;
  return std::string(t.text, t.size);
}

// What the converter reads from a number text, by the C library: atof, and
// a thousandths value without a ".".
double reading(const std::string& number) {
  const double v = std::atof(number.c_str());
  return number.find('.') == std::string::npos ? v / 1000.0 : v;
}

// Every text of the kind gets a text, and it is printf's "%f" of the
// reading with its sign; a text outside the kind gets none.
void expect_f6_text_like_printf(const std::string& number, int& failures) {
  const Shape sh = shape_of(number);
  const bool of_kind = sh.int_digits + sh.frac_digits > 0 && sh.int_digits <= 8 && sh.frac_digits <= 6;
  const std::optional<std::string> text = text_of(number);
  if (text.has_value() != of_kind) {
    if (++failures <= 5) ADD_FAILURE() << '"' << number << "\" " << (of_kind ? "got no text" : "got a text");
    return;
  }
  if (!text) return;
  const double v = reading(number);
  char theirs[400];
  std::snprintf(theirs, sizeof theirs, "%f", v);
  const std::string ours = (std::signbit(v) ? "-" : "") + *text;
  if (ours != theirs && ++failures <= 5)
    ADD_FAILURE() << '"' << number << "\": ours " << ours << ", printf " << theirs << " of " << hex(v);
}

TEST(F6Text, Table) {
  const struct {
    const char* number;
    const char* text;  // nullptr: none
  } cases[] = {
      {"12.345", "12.345000"},
      {"-12.345", "12.345000"},
      {"5.", "5.000000"},
      {"0.5", "0.500000"},
      {".5", "0.500000"},
      {"-.5", "0.500000"},
      {"007.25", "7.250000"},
      {"000.000", "0.000000"},
      {"-0", "0.000000"},
      {"0", "0.000000"},
      {"1", "0.001000"},
      {"1000", "1.000000"},
      {"-500", "0.500000"},
      {"0012", "0.012000"},
      {"12345678", "12345.678000"},
      {"99999999.999999", "99999999.999999"},
      {"12345678.123456", "12345678.123456"},
      {"123456789.5", nullptr},  // nine digits before the "."
      {"123456789", nullptr},    // nine digits of thousandths
      {"1.1234567", nullptr},    // seven decimals
      {"1.5000000", nullptr},
      {".", nullptr},
      {"-.", nullptr},
      {"-", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = text_of(c.number);
    if (c.text) {
      EXPECT_EQ(text, std::optional<std::string>(c.text)) << c.number;
    } else {
      EXPECT_EQ(text, std::nullopt) << c.number;
    }
  }
}

// Every text of at most six bytes of "-"? digits ("." digits)?.
TEST(F6Text, LikePrintfOnEveryShortText) {
  int failures = 0;
  const size_t max_len = kScale == 1 ? 6 : 4;
  for (size_t len = 1; len <= max_len; ++len) {
    for (int sign = 0; sign < 2; ++sign) {
      for (size_t point = 0; point <= len; ++point) {  // len: no point
        const size_t digits = len - sign - (point < len ? 1 : 0);
        if (point < len && point < static_cast<size_t>(sign)) continue;
        if (len < static_cast<size_t>(sign) + (point < len)) continue;
        uint64_t total = 1;
        for (size_t i = 0; i < digits; ++i) total *= 10;
        for (uint64_t code = 0; code < total; ++code) {
          std::string number = sign ? "-" : "";
          uint64_t c = code;
          for (size_t i = 0; i < digits; ++i, c /= 10) {
            if (point < len && number.size() == point) number += '.';
            number += static_cast<char>('0' + c % 10);
          }
          if (point < len && number.size() == point) number += '.';
          expect_f6_text_like_printf(number, failures);
        }
      }
    }
  }
}

// Random texts at the edges of the kind: seven to nine digits before the
// ".", five to seven after it, leading zeros, all nines, no point.
TEST(F6Text, LikePrintfAtTheEdgesOfTheKind) {
  std::mt19937_64 rng(6);
  int failures = 0;
  for (uint64_t i = 0; i < 3'000'000 / kScale; ++i) {
    const uint64_t r = rng();
    std::string number = (r & 1) ? "-" : "";
    const bool point = (r >> 1) % 4 != 0;
    const size_t int_digits = (r >> 3) % 4 == 0 ? (r >> 5) % 7 : 7 + (r >> 5) % 3;
    const size_t frac_digits = point ? ((r >> 8) % 4 == 0 ? (r >> 10) % 5 : 5 + (r >> 10) % 3) : 0;
    const unsigned fill = (r >> 13) % 8;  // 0: random digits, 1: nines, 2: leading zeros
    for (size_t k = 0; k < int_digits; ++k) {
      const unsigned d = fill == 1 ? 9 : fill == 2 && k < 3 ? 0 : static_cast<unsigned>(rng() % 10);
      number += static_cast<char>('0' + d);
    }
    if (point) number += '.';
    for (size_t k = 0; k < frac_digits; ++k) number += static_cast<char>('0' + (fill == 1 ? 9 : rng() % 10));
    if (number.size() > 16) continue;  // a stop, not a value
    expect_f6_text_like_printf(number, failures);
  }
}

double parse(const std::string& text) { return conv::parse_number(text.data(), text.size()); }

// Compares bit patterns, so that -0 and +0 differ.
void expect_like_atof(const std::string& text, int& failures) {
  const double ours = parse(text);
  const double theirs = std::atof(text.c_str());
  if (std::bit_cast<uint64_t>(ours) != std::bit_cast<uint64_t>(theirs) && ++failures <= 5)
    ADD_FAILURE() << '"' << text << "\": ours " << hex(ours) << ", atof " << hex(theirs);
}

TEST(ParseNumber, Table) {
  const struct {
    const char* text;
    double v;
  } cases[] = {
      {"", 0.0},      {"-", 0.0},           {".", 0.0},
      {"-.", 0.0},    {"--1", 0.0},         {".-1", 0.0},
      {"0", 0.0},     {"-0", -0.0},         {"-0.0", -0.0},
      {"-.0", -0.0},  {"1", 1.0},           {"1.", 1.0},
      {".5", 0.5},    {"-.5", -0.5},        {"1-2", 1.0},
      {"1.2.3", 1.2}, {"12.5-", 12.5},      {"-500", -500.0},
      {"0.1", 0.1},   {"123.456", 123.456}, {"9999999999999999", 1e16},
  };
  for (const auto& c : cases) {
    const double v = parse(c.text);
    EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(c.v))
        << '"' << c.text << "\" gave " << hex(v);
  }
}

TEST(ParseNumber, StopsAtTheGivenLength) {
  EXPECT_EQ(conv::parse_number("12345", 2), 12.0);
  EXPECT_EQ(conv::parse_number("-7", 1), 0.0);
  EXPECT_EQ(conv::parse_number(nullptr, 0), 0.0);
}

TEST(ParseNumber, LikeAtofOnEveryShortText) {
  static const char alphabet[] = "0123456789-.";
  int failures = 0;
  std::string text;
  const size_t max_len = kScale == 1 ? 7 : 5;
  for (size_t len = 0; len <= max_len; ++len) {
    uint64_t total = 1;
    for (size_t i = 0; i < len; ++i) total *= 12;
    text.assign(len, '0');
    for (uint64_t code = 0; code < total; ++code) {
      uint64_t c = code;
      for (size_t i = 0; i < len; ++i, c /= 12) text[i] = alphabet[c % 12];
      expect_like_atof(text, failures);
    }
  }
}

TEST(ParseNumber, LikeAtofOnLongerTexts) {
  std::mt19937_64 rng(5);
  int failures = 0;
  std::string text;
  for (uint64_t i = 0; i < 4'000'000 / kScale; ++i) {
    const uint64_t r = rng();
    const size_t len = 7 + r % 10;  // 7..16 bytes
    text.clear();
    if ((r >> 4) % 3 == 0) {
      // any bytes of the alphabet
      for (size_t k = 0; k < len; ++k) text += "0123456789-."[rng() % 12];
    } else {
      // the shape that matters: an optional "-", digits, at most one ".", digits
      if ((r >> 6) & 1) text += '-';
      const size_t point = (r >> 8) % (len + 2);
      while (text.size() < len) {
        if (text.size() == point)
          text += '.';
        else
          text += static_cast<char>('0' + rng() % 10);
      }
    }
    expect_like_atof(text, failures);
  }
}

// The texts where reading all digits as one integer over a power of ten
// stops being exact (2^53, 19 and 20 digits, 22 and 23 decimals), and texts
// of eight and nine digits on either side of the point.
TEST(ParseNumber, LikeAtofAroundTheFastPathsLimits) {
  int failures = 0;
  const std::string texts[] = {
      "9007199254740992",     "9007199254740993",          "9007199254740994",
      "-9007199254740993",    "900719925474099.3",         "90071992547409.93",
      "9007199254740.993",    "0.9007199254740993",        "1234567890123456789",
      "12345678901234567890", "0.1234567890123456789012",  "0.12345678901234567890123",
      "12345678.12345678",    "123456789.1234567",         "1234567.123456789",
      "-12345678.1234567",    "99999999.99999999",         "00000000.00000001",
      "-.00000001",           "1.00000000000000000000001",
  };
  for (const std::string& text : texts) expect_like_atof(text, failures);
}

// Digit strings far longer than a word can be: overflow, underflow and the
// rounding of many digits, as strtod does them.
TEST(ParseNumber, LikeAtofOnVeryLongTexts) {
  int failures = 0;
  const std::string nines(400, '9'), zeros(400, '0');
  const std::string texts[] = {
      nines,
      "-" + nines,
      "0." + zeros + "1",
      "-0." + zeros + "1",
      "0." + std::string(323, '0') + "4940656458412465",  // the smallest subnormal
      "0." + std::string(323, '0') + "2470328229206232",  // about half of it
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096"
      "330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730"
      "270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497"
      "7920",  // beyond DBL_MAX
      "9007199254740993",
      "9007199254740993." + std::string(300, '0') + "1",
  };
  for (const std::string& text : texts) expect_like_atof(text, failures);
}

}  // namespace
