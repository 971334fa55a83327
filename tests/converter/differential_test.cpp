// The conversion against the plain reference converter, byte for byte and hook
// call for hook call, one thread or several. Knows the core's entry and its head.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/reference.h"
#include "tests/converter/support.h"

namespace {

using convtest::LogHooks;
using convtest::TempDir;

// ---------------------------------------------------------------- programs

// Generates NC text block by block from a seed. Each kind stresses one part
// of the rules; all of them mix in the ordinary moves.
class Program {
 public:
  enum Kind { moves, arcs, numbers, pieces, stop };
  Program(Kind kind, unsigned seed) : kind_(kind), rng_(seed) {}

  std::string text(size_t blocks) {
    std::string s = "%\r\nO1234\r\n(PROGRAM)\r\n";
    for (size_t i = 0; i < blocks; ++i) block(s);
    if (kind_ == stop) s += faulty();
    for (size_t i = 0; i < blocks / 10; ++i) block(s);
    if (pick(3)) s += "M30";  // sometimes no line break at the end
    return s;
  }

 private:
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  std::string eol() { return pick(8) ? "\r\n" : "\n"; }

  // A coordinate as machinists write it, mostly; with "numbers", anything
  // a number text may hold.
  std::string number() {
    const long v = static_cast<long>(pick(400001)) - 200000;
    const std::string sign = v < 0 ? "-" : "";
    const long a = std::labs(v);
    char buf[64];
    switch (kind_ == numbers ? pick(12) : pick(4)) {
      case 0:
        std::snprintf(buf, sizeof buf, "%s%ld", sign.c_str(), a);
        break;  // thousandths
      case 1:
        std::snprintf(buf, sizeof buf, "%s%ld.", sign.c_str(), a / 1000);
        break;
      case 2:
      case 3:
        std::snprintf(buf, sizeof buf, "%s%ld.%03ld", sign.c_str(), a / 1000, a % 1000);
        break;
      case 4:
        std::snprintf(buf, sizeof buf, "%s.%ld", sign.c_str(), a % 1000);
        break;
      case 5:
        return std::string(1 + pick(15), "0123456789"[1 + pick(9)]);  // up to 16 bytes
      case 6:
        return "-" + std::to_string(pick(10)) + "." + std::string(pick(14), '7');
      case 7:
        return std::vector<std::string>{
            "-", ".", "-.", "1-2", "--1", "1.2.3", "0", "-0", "-0.0", "00012.5"}[pick(10)];
      case 8:
        return std::to_string(pick(10000000)) + "." + std::to_string(pick(100000000));  // 9+ digits
      case 9:
        return "9007199254740993";  // above 2^53
      case 10:
        std::snprintf(buf, sizeof buf, "%s0.%06ld", sign.c_str(), a % 1000000);
        break;
      default:
        std::snprintf(buf, sizeof buf, "%s%ld.%07ld", sign.c_str(), a / 100, a % 10000000);
        break;
    }
    return buf;
  }

  std::string word(char letter) { return std::string(1, letter) + number(); }

  std::string move_words() {
    std::string s;
    const char* axes = "XYZ";
    for (int i = 0; i < 3; ++i)
      if (pick(3)) s += (s.empty() ? "" : " ") + word(axes[i]);
    return s.empty() ? word('X') : s;
  }

  std::string arc_block() {
    std::string s = pick(2) ? "G02 " : "G03 ";
    if (!pick(4)) s = std::vector<std::string>{"G17 ", "G18 ", "G19 "}[pick(3)] + s;
    s += move_words();
    switch (pick(7)) {
      case 0:
        s += " R" + number();
        break;
      case 1:
        s += " R-" + std::to_string(1 + pick(99)) + "." + std::to_string(pick(1000));
        break;
      case 2:
        s += " R0";
        break;  // no circle
      case 3:
        s += " I0 J0";
        break;  // no circle in G17
      case 4:
        break;  // neither form
      default:
        s += " I" + number() + " J" + number() + (pick(3) ? "" : " K" + number());
        break;
    }
    return s;
  }

  // A line whose pieces (254 characters each) cut words and line breaks.
  std::string long_line() {
    static const size_t kLengths[] = {252, 253, 254, 255, 256, 300, 507, 508, 509, 700};
    const size_t length = kLengths[pick(std::size(kLengths))];
    std::string s;
    while (s.size() < length) {
      switch (pick(6)) {
        case 0:
          s += std::string(1 + pick(20), ' ');
          break;
        case 1:
          s += "\r";
          break;  // a lone CR is a character
        case 2:
          s += std::string(1, static_cast<char>(0x80 + pick(0x7F)));
          break;
        default:
          s += " " + word("XYZ"[pick(3)]);
          break;
      }
    }
    s.resize(length);
    // A letter at a piece's end stops (the faulty blocks have one).
    for (size_t cut = 253; cut < s.size(); cut += 254)
      if (s[cut] >= 'A' && s[cut] <= 'Z') s[cut] = ' ';
    if (!s.empty() && s.back() >= 'A' && s.back() <= 'Z') s.back() = ' ';
    return s;
  }

  void block(std::string& s) {
    switch (kind_ == pieces ? pick(4) : 3) {
      case 0:
        s += long_line() + eol();
        return;
      case 1:
        s += std::string(pick(3), ' ') + "X" + number() + std::string("\0Y5.", 4) + eol();
        return;  // NUL ends the scan
      case 2:
        s += std::string(std::vector<size_t>{250, 251, 252, 254, 255}[pick(5)], ' ') + "X" + number() + eol();
        return;
      default:
        break;
    }
    switch (pick(kind_ == arcs ? 3 : 20)) {
      case 0:
        s += arc_block();
        break;
      case 1:
        s += "(COMMENT X1.)";
        break;
      case 2:
        s += std::vector<std::string>{"G90",     "G91",     "G17", "G18",  "G19",   "G00",
                                      "G01",     "G04 X1.", "G-1", "G2.5", "G1000", "M03 S1200",
                                      "N100 T1", "F300",    "%",   "/X9.", ""}[pick(17)];
        break;
      case 3:
        s += "g01 x5. " + move_words();
        break;
      default:
        if (!pick(8)) s += pick(2) ? "G00 " : "G01 ";
        s += move_words();
        break;
    }
    s += eol();
  }

  std::string faulty() {
    return std::vector<std::string>{
        "X1. Y\r\n",       "X+5.\r\n",       "X12345678901234567\r\n",
        "G00 X1. I1.\r\n", "G01 R2.\r\n",    "G02 X1. I1. R1.\r\n",
        "G03 J1. R1.\r\n", "X1. (NOTE)\r\n", std::string(253, ' ') + "X5.\r\n"}[pick(9)];
  }

  Kind kind_;
  std::mt19937 rng_;
};

// ---------------------------------------------------------------- running

struct Result {
  conv::Outcome outcome;
  std::vector<std::string> log;
  bool exists;
  std::string bytes;
};

std::string head_text(const TempDir& dir) {
  const std::string path = dir / "head.dxf";
  {
    platform::TextWriter w;
    w.open(path.c_str());
    conv::HeadPrint(w);
    w.close();
  }
  return convtest::read_file(path);
}

class Differential : public testing::Test {
 protected:
  Differential() { convtest::test_gsets(g); }

  Result reference(const std::string& nc_bytes, size_t cancel_at = 0) {
    convtest::write_file(nc, nc_bytes);
    LogHooks hooks;
    hooks.cancel_at_progress = cancel_at;
    const conv::Outcome o = reference::convert(nc.c_str(), dxf.c_str(), g, hooks, head);
    return {o, hooks.log, convtest::exists(dxf), convtest::read_file(dxf)};
  }
  Result ours(const std::string& nc_bytes, const conv::Options& options, size_t cancel_at = 0) {
    convtest::write_file(nc, nc_bytes);
    LogHooks hooks;
    hooks.cancel_at_progress = cancel_at;
    const conv::Outcome o = conv::convert(nc.c_str(), dxf.c_str(), g, hooks, options);
    return {o, hooks.log, convtest::exists(dxf), convtest::read_file(dxf)};
  }

  // Both conversions alike, with one thread and with several; the
  // reference's result.
  Result expect_alike(const std::string& nc_bytes, const std::string& what, size_t cancel_at = 0) {
    const Result want = reference(nc_bytes, cancel_at);
    for (const conv::Options& options : kOptions) {
      SCOPED_TRACE(what + ", " + describe(options));
      const Result got = ours(nc_bytes, options, cancel_at);
      EXPECT_EQ(got.outcome, want.outcome);
      EXPECT_EQ(got.log, want.log);
      EXPECT_EQ(got.exists, want.exists);
      if (got.bytes != want.bytes) {  // the first difference, not two whole files
        size_t at = 0;
        while (at < got.bytes.size() && at < want.bytes.size() && got.bytes[at] == want.bytes[at]) ++at;
        ADD_FAILURE() << "the files differ at byte " << at << " of " << want.bytes.size() << ": ours \""
                      << got.bytes.substr(at > 40 ? at - 40 : 0, 80) << "\", reference \""
                      << want.bytes.substr(at > 40 ? at - 40 : 0, 80) << "\"";
      }
    }
    return want;
  }

  // One thread: one walk, also with segments of one entity, and two walks.
  // One walk with a worker that reads ahead. A few workers, the walks mixed
  // (the calling thread helps them); two walks with a few, in segments of
  // one entity, and with many (it only walks). As the machine offers.
  static inline const conv::Options kOptions[] = {
      {0, 4096}, {0, 1}, {0, 7, conv::Walks::two}, {1, 64, conv::Walks::one},
      {1, 4096}, {3, 7}, {3, 1, conv::Walks::two}, {5, 64},
      {-1, 4096}};
  static std::string describe(const conv::Options& o) {
    static const char* const kWalks[] = {"fit", "one", "two", "mixed"};
    return "workers " + std::to_string(o.workers) + ", segments of " + std::to_string(o.segment_entities) +
           ", walks " + kWalks[static_cast<int>(o.walks)];
  }

  TempDir dir;
  std::string nc = dir / "in.nc", dxf = dir / "out.dxf";
  gset g[4];
  const std::string head = head_text(dir);
};

struct Corpus {
  Program::Kind kind;
  const char* name;
};
const Corpus kKinds[] = {{Program::moves, "moves"},
                         {Program::arcs, "arcs"},
                         {Program::numbers, "numbers"},
                         {Program::pieces, "pieces"},
                         {Program::stop, "stop"}};

// Small programs (one read), and programs of many reads, progress updates
// and segments.
TEST_F(Differential, GeneratedPrograms) {
  for (const Corpus& c : kKinds) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      for (size_t blocks : {size_t{40}, size_t{9000}}) {
        Program p(c.kind, seed * 100 + static_cast<unsigned>(blocks));
        const std::string what =
            std::string(c.name) + " seed " + std::to_string(seed) + ", " + std::to_string(blocks) + " blocks";
        const Result r = expect_alike(p.text(blocks), what);
        // What the program is for happens: the drawing grows, the long ones
        // reach their updates, the faulty block stops them.
        EXPECT_GT(r.bytes.size(), head.size() + 20 * blocks) << what;
        const auto updates = std::count_if(r.log.begin(), r.log.end(), [](const std::string& l) {
          return l.rfind("progress:", 0) == 0 && l != "progress:100";
        });
        if (blocks > 4000) {
          EXPECT_GE(updates, 1) << what;
        }
        EXPECT_EQ(r.outcome, c.kind == Program::stop ? conv::Outcome::stopped : conv::Outcome::finished)
            << what << ": " << r.log.end()[-2];
      }
    }
  }
}

TEST_F(Differential, LongProgramWithManyUpdates) {
  Program p(Program::arcs, 7);
  expect_alike(p.text(60000), "arcs, 60000 blocks");
}

// A stop early in a long program, while workers read ahead: the rest of the
// file is not wanted, and the NC file is closed only after their reads.
TEST_F(Differential, StopEarlyInALongProgram) {
  Program p(Program::moves, 13);
  const std::string text = p.text(300) + "G00 X1. R1.\r\n" + p.text(150000);
  const Result r = expect_alike(text, "stop early in a long program");
  EXPECT_EQ(r.outcome, conv::Outcome::stopped);
}

TEST_F(Differential, CancelAtAnUpdate) {
  Program p(Program::moves, 11);
  const std::string text = p.text(30000);
  for (size_t at : {1, 4}) expect_alike(text, "cancel at update " + std::to_string(at), at);
}

// A file without a line break and a file of line breaks only: every piece
// is cut by the 254 characters, or holds nothing but its break.
TEST_F(Differential, FilesOfOneKindOfByte) {
  expect_alike(std::string(200000, 'X').replace(0, 1, "X1") + "",
               "no line break, a letter at every piece end");
  std::string blanks(200000, ' ');
  blanks[100] = 'X', blanks[101] = '5';
  blanks[150000] = 'Y', blanks[150001] = '.', blanks[150002] = '5';
  expect_alike(blanks, "blanks without a line break");
  expect_alike(std::string(100000, '\n'), "line breaks only");
  expect_alike(std::string(100000, '\r'), "lone CRs only");
  std::string shortest;  // more pieces to a read than usual
  for (int i = 0; i < 100000; ++i) shortest += i % 2 ? "Y1\n" : "X1\n";
  expect_alike(shortest, "lines of three bytes");
}

// Full circles (IJK form, the end on the start's ray) in every plane and
// sense among ARCs, and an R-form arc whose angles come out equal.
TEST_F(Differential, FullCircles) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i % 50);
    text += "G" + std::to_string(17 + i % 3) + " G00 X" + n + ". Y-" + n + ". Z1.5\r\n";
    text += i % 2 ? "G02" : "G03";
    text += i % 5 ? " I-2.5 J1. K2.\r\n" : " X" + std::to_string(i % 50 - 7) + ". I3.\r\n";
    text += "G03 X0 Y0 Z0 I1. J1. K1.\r\n";
  }
  text += "G90 G17 G00 X0 Y999999999999999.\r\nG91 G03 Y.125 R5.\r\n";
  const Result r = expect_alike(text, "full circles");
  EXPECT_EQ(r.outcome, conv::Outcome::finished);
  EXPECT_NE(r.bytes.find("CIRCLE\r\n"), std::string::npos);
  EXPECT_NE(r.bytes.find("\r\n0.716216\r\n 51\r\n0.716216\r\n"), std::string::npos);
}

// Linetype names of 2000 bytes: far more text to an entity than usual; and
// with them numbers of some 26 characters, more than a segment's room foresees.
TEST_F(Differential, LongLinetypeNamesAndNumbers) {
  for (int i = 0; i < 4; ++i) g[i].ltype = std::string(2000, static_cast<char>('A' + i)) + std::to_string(i);
  Program p(Program::moves, 9);
  const Result r = expect_alike(p.text(8000), "long linetype names");
  EXPECT_NE(r.bytes.find(std::string(2000, 'A') + "0\r\n"), std::string::npos);
  std::string far = "G91 G01\n";
  for (int i = 0; i < 6000; ++i) far += "X999999999999999. Y-99999999999999. Z999999999999999.\n";
  const Result f = expect_alike(far, "long names, long numbers");
  EXPECT_EQ(f.outcome, conv::Outcome::finished);
  EXPECT_NE(f.bytes.find("\r\n59999999999999"), std::string::npos);  // 19 digits
}

// Number texts at the edges of the scanner's short reading (a text of up to
// eight bytes in one word) and of the kind whose "%f" text is taken from
// its digits (at most eight digits before the ".", six after it), in every
// place where a word's value goes into the drawing: a LINE's end and then
// its next start, after an arc, incremental (start plus value: no reading),
// an R radius (negative: written without its sign), the third coordinate of
// a centre in each plane (negated in G18, so a zero turns into "-0"); and
// G codes around the short ones.
TEST_F(Differential, NumberTextsWrittenFromTheirDigits) {
  const std::vector<std::string> numbers = {"0",
                                            "-0",
                                            "0.",
                                            "-0.",
                                            ".0",
                                            "-.0",
                                            "0.0",
                                            "-0.0",
                                            "000.000",
                                            "5",
                                            "-5",
                                            "12",
                                            "123",
                                            "1234",
                                            "-1000",
                                            "00012",
                                            "12345678",
                                            "-12345678",
                                            "123456789",
                                            "0001.5",
                                            "-007.250",
                                            "1.",
                                            "12345678.",
                                            "-1234567.",
                                            "1234567.8",
                                            "-123456.78",
                                            "1.2345678",
                                            "12.345678",
                                            "1.123456",
                                            "1.1234567",
                                            ".000001",
                                            ".0000005",
                                            "-.5",
                                            "1.5",
                                            "0.1",
                                            "-0.7",
                                            "3.14159",
                                            "99999999.",
                                            "99999999.9",
                                            "99.999999",
                                            "-99999999.99",
                                            "12345678.123456",
                                            "-12345678.123456",
                                            "99999999.999999",
                                            "0.000000",
                                            "-0.0000004",
                                            "-",
                                            ".",
                                            "-.",
                                            "1-2",
                                            "1.2.3",
                                            "--1"};
  std::string text = "%\r\nG90 G17 G00 X0 Y0 Z0\r\n";
  for (size_t i = 0; i < numbers.size(); ++i) {
    const std::string& v = numbers[i];
    const std::string& w = numbers[(i * 7 + 3) % numbers.size()];
    auto minus = [](const std::string& x) { return x.size() > 1 && x[0] == '-' ? x.substr(1) : "-" + x; };
    const std::string minus_v = minus(v), minus_w = minus(w);
    text += "G90 G01 X" + v + " Y" + w + " Z" + v + "\r\n";
    text += "Y" + v + "\r\n";
    text += "G02 X" + w + " Y" + v + " R" + v + "\r\n";
    text += "G01 X1. Y" + w + "\r\n";
    text += "G03 X" + minus_v + " Y1. R" + minus_w + "\r\n";
    text += "G18 G02 X" + v + " Z1.5 I" + w + " K1.\r\n";
    text += "G19 G03 Y" + w + " Z-2. R" + v + "\r\n";
    text += "G17 G91 G01 X" + v + " Y" + w + "\r\nX" + w + " Z" + v + "\r\nG90\r\n";
    text += "G00 X0 Y0 Z0\r\nG91 X" + v + "\r\nG90\r\n";  // from zero: start plus value is the value
  }
  // G codes of one or two digits (read as their code) and their neighbours.
  for (const char* code :
       {"0",  "1",  "2",  "3",   "4",   "00",  "03",  "04", "17",   "18",  "19", "20", "90",
        "91", "92", "99", "000", "003", "017", "090", "3.", "17.0", "91.", "-0", "-1", "1-"})
    text += std::string("G") + code + " X1.5 Y-2.\r\nG17 G90 G01 X0 Y0\r\n";
  const Result r = expect_alike(text, "number texts");
  EXPECT_EQ(r.outcome, conv::Outcome::finished) << r.log.end()[-2];
  EXPECT_NE(r.bytes.find("\r\n-0.000000\r\n"), std::string::npos);
}

// Pieces around the scanner's windows of 64 bytes: words that start or end
// at their edges, pieces of some 64 bytes (read from masks, or the long
// way), NULs on either side, skipped pieces of every length, pieces cut at
// 254 characters, and a last piece without a line break; shifted against
// the reads of 64 KiB by a growing first line.
TEST_F(Differential, PiecesAroundTheScannersWindows) {
  std::string block;
  for (size_t pad = 52; pad <= 72; ++pad) {
    block += std::string(pad, ' ') + "X1.5 Y-2.25\r\n";
    block += std::string(pad, ' ') + "X12345678.5\n";
    block += "(" + std::string(pad, 'c') + ")\r\n";
    block += " " + std::string(pad, 'c') + " X" + std::to_string(pad) + ".\r\n";
    block += "X1." + std::string(pad, ' ') + std::string("\0Y9.\r\n", 6);
    block += std::string(pad, ' ') + std::string("\0X9.\r\n", 6) + "Y" + std::to_string(pad) + "\r\n";
  }
  for (size_t length : {252, 253, 254, 255, 256, 300}) {
    std::string line =
        std::string(length - 6, ' ') + "X12.5Z";  // cut inside the word, or a letter at the end
    block += line + "1\r\n" + "(" + line + ")\r\n";
    block += std::string(length - 4, ' ') + "Y1.5\r\n";
  }
  std::string text;
  for (size_t shift = 0; shift < 40; ++shift) text += "(" + std::string(shift * 7, 'x') + ")\n" + block;
  expect_alike(text + "G01 X7.5", "pieces around the windows");
}

// ---------------------------------------------------------------- in a child

// Runs body in a child process; the parent waits for it.
template <typename F>
void in_child(F&& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child did not end normally";
}

// A process that ends inside a hook (the main window closed during a
// progress update or a message box): the file holds the drawing of every
// block before the hook, as the reference's stdio stream leaves it.
TEST_F(Differential, ProcessEndsInsideAHook) {
  // Moves first, so that the R notice comes after some entities.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "G01 X" + std::to_string(i) + " Y-1.5\r\n";
  Program p(Program::arcs, 5);
  text += p.text(20000);
  convtest::write_file(nc, text);
  struct Case {
    const char* what;
    std::string call;  // the hook call to end in
  };
  const Case cases[] = {
      {"first update", "progress:"}, {"third update", "progress:#3"}, {"R notice", "message:G0"}};
  for (const Case& c : cases) {
    auto run = [&](bool reference_side, const conv::Options& options) {
      std::remove(dxf.c_str());
      in_child([&] {
        LogHooks hooks;
        int progress_calls = 0;
        hooks.on_call = [&](const std::string& call) {
          if (call.rfind("progress:", 0) == 0) ++progress_calls;
          const bool third = c.call == "progress:#3";
          if ((third && progress_calls == 3) || (!third && call.rfind(c.call, 0) == 0)) std::exit(0);
        };
        if (reference_side) {
          reference::convert(nc.c_str(), dxf.c_str(), g, hooks, head);
        } else {
          conv::convert(nc.c_str(), dxf.c_str(), g, hooks, options);
        }
      });
      return convtest::read_file(dxf);
    };
    const std::string want = run(true, {});
    ASSERT_GT(want.size(), head.size()) << c.what;
    for (const conv::Options& options : kOptions) {
      SCOPED_TRACE(std::string(c.what) + ", " + describe(options));
      EXPECT_TRUE(run(false, options) == want) << "the file differs from the reference's";
    }
  }
}

// The disk fills up (a file size limit) in the head, among the entities,
// and before a faulty block: the same messages, and no file left.
TEST_F(Differential, DiskFillsUp) {
  Program moves(Program::moves, 3);
  const std::string ok = moves.text(8000);
  const std::string faulty = ok + "G00 X1. R1.\r\n";
  for (const std::string* text : {&ok, &faulty}) {
    convtest::write_file(nc, *text);
    for (rlim_t limit : {rlim_t{1000}, rlim_t{100000}}) {
      auto run = [&](bool reference_side, const conv::Options& options) {
        std::remove(dxf.c_str());
        const test_common::ChildResult child = test_common::run_child(
            [&] {
              LogHooks hooks;
              const conv::Outcome o = reference_side
                                          ? reference::convert(nc.c_str(), dxf.c_str(), g, hooks, head)
                                          : conv::convert(nc.c_str(), dxf.c_str(), g, hooks, options);
              std::string report = std::to_string(static_cast<int>(o));
              for (const std::string& s : hooks.log) report += "|" + s;
              return report;
            },
            limit);
        const std::string& report = child.output;
        return report + (convtest::exists(dxf) ? "|file left" : "");
      };
      const std::string want = run(true, {});
      EXPECT_NE(want.find("DXFファイルを書き込めませんでした。"), std::string::npos) << want;
      for (const conv::Options& options : kOptions) {
        SCOPED_TRACE("limit " + std::to_string(limit) + ", " + describe(options));
        EXPECT_EQ(run(false, options), want);
      }
    }
  }
}

}  // namespace
