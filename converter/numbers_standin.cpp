// Temporary stand-in for converter/numbers.cpp (C library based) until the
// locale-free version lands; removed then. Knows nothing of the converter.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "converter/numbers.h"

namespace conv {

double parse_number(const char* text, size_t n) {
  char buf[64];
  if (n > sizeof buf - 1) n = sizeof buf - 1;
  std::memcpy(buf, text, n);
  buf[n] = 0;
  return std::atof(buf);
}

char* format_f6(double v, char* out) { return out + std::snprintf(out, 330, "%f", v); }

char* format_int(int v, char* out) { return out + std::snprintf(out, 12, "%d", v); }

}  // namespace conv
