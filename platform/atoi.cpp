// Locale-free atoi and atoll (see atoi.h).
#include "platform/atoi.h"

#include <algorithm>
#include <climits>

namespace platform {

long long atoll(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    // Stops before value * 10 + digit would pass LLONG_MAX and returns the nearest limit;
    // "-9223372036854775808" also ends here and still gives LLONG_MIN.
    if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

// Clamps the 64-bit result into int range, so "3000000000" gives INT_MAX rather than a wrapped
// value.
int atoi(const char* text) { return static_cast<int>(std::clamp<long long>(atoll(text), INT_MIN, INT_MAX)); }

}  // namespace platform
