// What the file dialog lists: the suffixes of a mask and the names they match.
// Knows no window and no widget model.
#pragma once
#include <string>
#include <vector>

namespace kit::fltk {

// The suffixes of a maskFileName: "nc,ncd" gives "nc" and "ncd" (lower case);
// "not all" gives none (folders only).
std::vector<std::string> maskSuffixes(const std::string& mask);
// Whether a file name ends in "." and one of the suffixes, ignoring ASCII case.
bool matchesSuffix(const std::string& name, const std::vector<std::string>& suffixes);

}  // namespace kit::fltk
