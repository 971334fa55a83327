// Tests of the locale-free atoi and atoll: what each reads and where each
// stops, and the limits.
#include "platform/atoi.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct Case {
  const char* text;
  long long as_long_long;
  int as_int;
};

const Case kCases[] = {
    {"42", 42, 42},
    {" \t\n\v\f\r-17x", -17, -17},  // every white space byte, then a sign
    {"+8", 8, 8},
    {"7abc", 7, 7},
    {"1.5", 1, 1},  // no decimal point or comma
    {"1,5", 1, 1},
    {"", 0, 0},
    {"x1", 0, 0},
    {"-", 0, 0},
    {"+-3", 0, 0},           // one sign only
    {"- 3", 0, 0},           // no blank after the sign
    {"\xef\xbc\x93", 0, 0},  // a full-width digit is no digit
    {"2147483647", 2147483647LL, INT_MAX},
    {"2147483648", 2147483648LL, INT_MAX},
    {"-2147483648", -2147483648LL, INT_MIN},
    {"-2147483649", -2147483649LL, INT_MIN},
    {"9223372036854775807", LLONG_MAX, INT_MAX},
    {"9223372036854775808", LLONG_MAX, INT_MAX},
    {"-9223372036854775808", LLONG_MIN, INT_MIN},
    {"-99999999999999999999999", LLONG_MIN, INT_MIN},
    {"00000000000000000000000012", 12, 12},  // leading zeros never overflow
};

TEST(Atoi, ReadsAsTheCRuntimeDoesAndStopsAtTheLimits) {
  for (const Case& c : kCases) {
    EXPECT_EQ(platform::atoll(c.text), c.as_long_long) << '"' << c.text << '"';
    EXPECT_EQ(platform::atoi(c.text), c.as_int) << '"' << c.text << '"';
  }
  EXPECT_EQ(platform::atoll(nullptr), 0);
  EXPECT_EQ(platform::atoi(nullptr), 0);
}

}  // namespace
