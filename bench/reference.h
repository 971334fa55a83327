// The plain reference converter (getc/atof/fprintf over stdio) for the benchmark
// and the differential tests. Knows nothing of the real core but its types.
#pragma once
#include <string>

#include "converter/core.h"

namespace reference {

// Converts like conv::convert: the same file, the same hook calls in the
// same order, the same outcome. head is the DXF head, written first.
conv::Outcome convert(const char* nc_path, const char* dxf_path, const gset g[4], conv::Hooks& hooks,
                      const std::string& head);

}  // namespace reference
