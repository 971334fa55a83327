// Test tool: converts one NC file into one DXF file with the conversion core
// (fixed gsets of G00..G03) for scripts that read the result back. Prints
// each message (Shift-JIS) on standard output; the outcome is the exit code.
#include <cstdio>

#include "converter/core.h"

namespace {

class PrintHooks : public conv::Hooks {
 public:
  void message(const char* text) override { std::printf("%s\n", text); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: convert_tool NC_FILE DXF_FILE\n");
    return 64;
  }
  const gset g[4] = {{10, 1, "CONTINUOUS"}, {11, 2, "DASHED"}, {12, 3, "HIDDEN"}, {13, 4, "DASHDOT"}};
  PrintHooks hooks;
  return static_cast<int>(conv::convert(argv[1], argv[2], g, hooks));
}
