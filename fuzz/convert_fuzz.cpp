// Fuzz target of the conversion core: NC bytes and drawing attributes through
// conv::convert, the drawing and the messages checked. Knows no window.
//
// Input: the NC text, optionally followed by "\0\0" and a set-up:
//   byte 0, 1   the NC text is repeated 1 + (b0 | b1 << 8) times (at most 64 KB),
//               so that short inputs reach the progress updates
//   byte 2      cancel at this progress update (0: never)
//   byte 3, 4   the files may grow to (b3 | b4 << 8) * 16 bytes (0: no limit),
//               but never less than the input: a disk that fills up
//   then        up to twelve texts, each ended by NUL: layer, colour and
//               linetype of G00, G01, G02, G03 in turn
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "converter/core.h"
#include "fuzz/dxf_check.h"
#include "fuzz/work_dir.h"

namespace {

std::string g_dir;

[[noreturn]] void fail(const std::string& what, const std::string& detail = "") {
  std::fprintf(stderr, "convert_fuzz: %s\n%s\n", what.c_str(), detail.c_str());
  std::abort();
}

struct Setup {
  std::string nc;
  size_t cancel_at = 0;
  rlim_t size_limit = 0;
  gset g[4] = {{1, 1, "CONTINUOUS"}, {2, 2, "DASHED"}, {3, 3, "HIDDEN"}, {4, 4, "DASHDOT"}};
};

int int_of(std::string_view s) {
  long long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return static_cast<int>(static_cast<unsigned long long>(v));  // wraps, as any int may stand in a field
}

Setup parse(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  Setup s;
  const size_t split = in.find(std::string_view("\0\0", 2));
  const std::string_view body = in.substr(0, split);
  size_t repeat = 1;
  if (split != std::string_view::npos) {
    std::string_view rest = in.substr(split + 2);
    auto byte = [&rest](size_t i) -> unsigned {
      return i < rest.size() ? static_cast<uint8_t>(rest[i]) : 0u;
    };
    repeat = 1 + (byte(0) | byte(1) << 8);
    s.cancel_at = byte(2);
    const rlim_t limit = static_cast<rlim_t>(byte(3) | byte(4) << 8) * 16;
    if (limit) s.size_limit = std::max<rlim_t>(limit, size);  // room for libFuzzer's own copy of the input
    rest.remove_prefix(std::min<size_t>(5, rest.size()));
    for (int field = 0; field < 12 && !rest.empty(); ++field) {
      const size_t end = rest.find('\0');
      std::string text(rest.substr(0, end));
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      gset& g = s.g[field % 4];
      if (field < 4)
        g.layer = int_of(text);
      else if (field < 8)
        g.color = int_of(text);
      else {
        // A linetype field holds one line: the settings reader cuts its
        // values at the line break and the entry field is single-line.
        std::erase(text, '\n');
        g.ltype = text;
      }
    }
  }
  constexpr size_t kMaxNc = size_t{64} << 10;
  if (!body.empty()) repeat = std::min(repeat, std::max<size_t>(kMaxNc / body.size(), 1));
  s.nc.reserve(body.size() * repeat);
  for (size_t i = 0; i < repeat; ++i) s.nc.append(body);
  return s;
}

// Every text the conversion may show.
const char* const kFinished = "変換が終わりました。";
const char* const kCancelled = "変換を中止しました。";
const char* const kReadFailed = "NCファイルを読み込めませんでした。";
const char* const kWriteFailed = "DXFファイルを書き込めませんでした。";
const char* const kStops[] = {
    "このNCデータは読み込みません。",      "一つの値は16桁までです。",
    "G00にIJKRが含まれています。",         "G01にIJKRが含まれています。",
    "G02にIJKとRが同時に含まれています。", "G03にIJKとRが同時に含まれています。",
};
const char* const kRNotices[] = {
    "G02にR指定があります。\nRが正なら円弧が小さくなるように作図します。\nRが負なら円弧が大きくなるように作図"
    "します。",
    "G03にR指定があります。\nRが正なら円弧が小さくなるように作図します。\nRが負なら円弧が大きくなるように作図"
    "します。",
};

bool is_stop(const std::string& m) {
  for (const char* s : kStops)
    if (m == s) return true;
  return false;
}
bool is_notice(const std::string& m) { return m == kRNotices[0] || m == kRNotices[1]; }

struct Event {
  enum Kind { message, started, progress, end_ui } kind;
  std::string text;
  bool dxf_exists = false;  // at the moment of the event
};

class Hooks final : public conv::Hooks {
 public:
  Hooks(const std::string& dxf, size_t cancel_at) : dxf_(dxf), cancel_at_(cancel_at) {}
  std::vector<Event> events;
  void message(const char* text) override { add(Event::message, text); }
  void started() override { add(Event::started, ""); }
  bool progress(unsigned short percent) override {
    add(Event::progress, std::to_string(percent));
    return ++updates_ != cancel_at_;
  }
  void end_ui() override { add(Event::end_ui, ""); }

 private:
  void add(Event::Kind k, std::string text) {
    struct stat st;
    events.push_back({k, std::move(text), ::stat(dxf_.c_str(), &st) == 0});
  }
  std::string dxf_;
  size_t cancel_at_;
  size_t updates_ = 0;
};

std::string describe(const std::vector<Event>& events) {
  std::string s;
  const char* names[] = {"message", "started", "progress", "end_ui"};
  for (const Event& e : events) s += std::string(names[e.kind]) + " " + e.text + "\n";
  return s;
}

// The messages and the UI calls, in their order, for the outcome: at most one
// R notice, then the outcome's own message right before the lock ends. A
// write that failed after a faulty block may follow the block's message.
void check_events(conv::Outcome outcome, const std::vector<Event>& ev) {
  const std::string log = describe(ev);
  if (ev.size() < 2 || ev.back().kind != Event::end_ui) fail("the UI lock is not released last", log);
  const Event& last = ev.end()[-2];
  if (last.kind != Event::message) fail("no message right before the lock ends", log);
  size_t end_uis = 0, notices = 0, stops = 0;
  for (size_t i = 0; i < ev.size(); ++i) {
    const Event& e = ev[i];
    if (e.kind == Event::end_ui) ++end_uis;
    if (e.kind != Event::message || i == ev.size() - 2) continue;
    if (is_notice(e.text)) {
      if (stops) fail("an R notice after a block message", log);
      ++notices;
    } else if (is_stop(e.text) && outcome == conv::Outcome::write_failed) {
      ++stops;
    } else {
      fail("a message besides the outcome's", log);
    }
  }
  if (end_uis != 1) fail("the UI lock released more than once", log);
  if (notices > 1 || stops > 1) fail("a message shown twice", log);

  switch (outcome) {
    case conv::Outcome::finished:
      if (last.text != kFinished) fail("finished with another message", log);
      if (!last.dxf_exists) fail("the drawing is missing when the end is told", log);
      break;
    case conv::Outcome::stopped:
      if (!is_stop(last.text)) fail("stopped without a block message", log);
      break;
    case conv::Outcome::cancelled:
      if (last.text != kCancelled) fail("cancelled with another message", log);
      break;
    case conv::Outcome::read_failed:
      if (last.text != kReadFailed) fail("a failed read with another message", log);
      break;
    case conv::Outcome::write_failed:
      if (last.text != kWriteFailed) fail("a failed write with another message", log);
      if (last.dxf_exists) fail("the broken drawing is still there at the message", log);
      break;
    case conv::Outcome::nc_not_opened:
    case conv::Outcome::dxf_not_created:
      fail("an NC file and a folder that exist were refused", log);
  }
}

std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f.flush()) fail("cannot write the NC file");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fuzzwork::make_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup s = parse(data, size);
  const std::string nc = g_dir + "/part.nc", dxf = g_dir + "/part.dxf";
  std::filesystem::remove(dxf);
  write_all(nc, s.nc);

  Hooks hooks(dxf, s.cancel_at);
  rlimit old{};
  if (s.size_limit) {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit limit{s.size_limit, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  const conv::Outcome outcome = conv::convert(nc.c_str(), dxf.c_str(), s.g, hooks);
  if (s.size_limit) setrlimit(RLIMIT_FSIZE, &old);

  check_events(outcome, hooks.events);

  struct stat st;
  const bool exists = ::stat(dxf.c_str(), &st) == 0;
  const bool kept = outcome == conv::Outcome::finished || outcome == conv::Outcome::stopped;
  if (exists != kept) fail(kept ? "the drawing is missing" : "a drawing is left after a cancel or a failure");
  if (kept) {
    const dxfcheck::Ending ending =
        outcome == conv::Outcome::finished ? dxfcheck::Ending::trailer : dxfcheck::Ending::open;
    const std::string e = dxfcheck::check(read_all(dxf), ending, s.g);
    if (!e.empty()) fail("a broken drawing", e);
  }
  // Nothing but the NC file and the drawing in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(g_dir)) {
    const std::string name = entry.path().string();
    if (name != nc && name != dxf) fail("a stray file", name);
  }
  return 0;
}
