// Locale-free number reading and writing for the converter, byte-identical
// to the C library's atof and printf("%f") / printf("%d").
#pragma once
#include <cstddef>

namespace conv {

// atof on a number text made of digits, "-" and ".": the longest beginning
// that forms "-"? digits ("." digits)? gives the value, else 0. Correctly
// rounded, as glibc's strtod.
double parse_number(const char* text, size_t n);

// Writes v as printf("%f", v) does (six decimals, round half to even on the
// exact binary value, "-0.000000" for a negative zero, "inf"/"nan" forms of
// glibc) into out, which has room for at least 330 bytes. Returns the end.
char* format_f6(double v, char* out);

// Writes v as printf("%d", v). out has room for 12 bytes. Returns the end.
char* format_int(int v, char* out);

}  // namespace conv
