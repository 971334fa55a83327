// A plain reference converter for the benchmark: the same rules written the
// usual way, with fgets, atof and fprintf. Knows nothing of the real core.
#pragma once

namespace bench {

// Converts nc into dxf (LF files on Linux read as they are; CR passed over;
// every line written ends in CR LF). head is written first. The gsets are
// those of the benchmark. Returns false when a file cannot be opened or the
// program stops on a faulty block.
bool reference_convert(const char* nc_path, const char* dxf_path, const char* head);

}  // namespace bench
