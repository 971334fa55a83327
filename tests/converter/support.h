// Test helpers for the converter: a recorder of the entity calls,
// hooks that log every call, temporary folders and whole-file reads.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "converter/core.h"
#include "converter/dxf.h"
#include "converter/numbers.h"
#include "converter/reader.h"
#include "converter/scanner.h"
#include "converter/walker.h"
#include "platform/textfile.h"
#include "tests/common/helpers.h"

namespace convtest {

inline std::string f6(double v) {
  char buf[400];
  return std::string(buf, conv::format_f6(v, buf));
}

// The gsets of G00..G03 used by the tests, told apart by layer 0..3.
inline void test_gsets(gset g[4]) {
  g[0] = gset{10, 1, "CONTINUOUS"};
  g[1] = gset{11, 2, "DASHED"};
  g[2] = gset{12, 3, "HIDDEN"};
  g[3] = gset{13, 4, "DASHDOT"};
}

// A walk's output (see conv::Walk) that records each entity as one line of
// text:
//   LINE G01 (x,y,z)-(x,y,z)
//   ARC G03 c(x,y,z) r<radius> a<start>..<end> p<plane>
//   CIRCLE G03 c(x,y,z) r<radius> p<plane>
class Recorder {
 public:
  explicit Recorder(const gset* g) : g_(g) {}
  std::vector<std::string> trace;
  void LinePrint(point s, point e, const gset& g) {
    trace.push_back("LINE " + code(g) + " " + pt(s) + "-" + pt(e));
  }
  void ArcPrint(const gset& g, point c, arc a, int plane) {
    trace.push_back("ARC " + code(g) + " c" + pt(c) + " r" + f6(a.radius) + " a" + f6(a.start_deg) + ".." +
                    f6(a.end_deg) + " p" + std::to_string(plane));
  }
  void CirclePrint(const gset& g, point c, double radius, int plane) {
    trace.push_back("CIRCLE " + code(g) + " c" + pt(c) + " r" + f6(radius) + " p" + std::to_string(plane));
  }
  void flush() {}
  static std::string pt(point p) { return "(" + f6(p.x) + "," + f6(p.y) + "," + f6(p.z) + ")"; }

 private:
  std::string code(const gset& g) const {
    for (int i = 0; i < 4; ++i)
      if (&g == &g_[i]) return "G0" + std::to_string(i);
    return "G??";
  }
  const gset* g_;
};

// Logs every hook call in order; progress answers false at the chosen call.
class LogHooks : public conv::Hooks {
 public:
  std::vector<std::string> log;
  size_t cancel_at_progress = 0;  // 1-based; 0: never
  size_t progress_calls = 0;
  // Runs inside each hook call (to look at the files at that moment).
  std::function<void(const std::string&)> on_call;

  void message(const char* text) override { add(std::string("message:") + text); }
  void started() override { add("started"); }
  bool progress(unsigned short percent) override {
    add("progress:" + std::to_string(percent));
    return ++progress_calls != cancel_at_progress;
  }
  void end_ui() override { add("end_ui"); }

 private:
  void add(const std::string& s) {
    log.push_back(s);
    if (on_call) on_call(s);
  }
};

// Temporary folders and whole files: the helpers every test folder shares.
using test_common::exists;
using test_common::read_file;
using test_common::TempDir;
using test_common::write_file;

// Lines joined with CR LF, the last one too.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Walks an NC text (bytes as on disk) through the core's own stages on this
// thread: the reader's chunks, the scanner, the walker into a Recorder.
// hooks sees the R notice (the progress is the pipeline's: see core_test).
struct Run {
  std::vector<std::string> trace;
  conv::WalkEnd end = conv::WalkEnd::done;
  std::string stop;  // the stop message
  conv::ModalState st;
};
inline Run run_nc(const std::string& nc_bytes, conv::Hooks& hooks, conv::ModalState start = {}) {
  TempDir dir;
  write_file(dir / "in.nc", nc_bytes);
  platform::TextReader nc;
  nc.open((dir / "in.nc").c_str());
  gset g[4];
  test_gsets(g);
  Recorder rec(g);
  Run r;
  r.st = start;
  struct EveryBlock final : conv::AfterBlock {
    bool counted(size_t) override { return true; }
  } every_block;
  conv::ChunkReader reader(nc);
  conv::Chunk chunk;
  const char* msg = nullptr;
  while (r.end == conv::WalkEnd::done && reader.next(chunk)) {
    conv::ScanChunk(chunk);
    size_t i = 0;
    const double* values = chunk.values.data();
    r.end = conv::Walk(chunk, i, chunk.pieces.size(), values, r.st, g, rec, hooks, every_block, msg);
  }
  if (msg) r.stop = msg;
  r.trace = rec.trace;
  return r;
}
inline Run run_nc(const std::string& nc_bytes) {
  LogHooks hooks;
  return run_nc(nc_bytes, hooks);
}

}  // namespace convtest
