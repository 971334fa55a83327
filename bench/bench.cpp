// corvelane_bench: conversion speed and peak memory on three kinds of program,
// on many cores and on two, beside the I/O floor, the plain reference and the
// goals. Uses the core's entry, head and thread count.

// Every timed run is a child process (this program again), started and
// timed alike: the conversion, the I/O floor (read the NC file, write as
// many bytes as the DXF has) and the reference. A child runs on the cores
// its parent has at the fork: the parent narrows its own affinity to the
// first n usable cores before it starts the children of an n-core figure,
// so the converter's worker count, which reads the usable cores, fits.
// Each run writes a fresh file (the old one is removed first, outside the
// timing), on the same file system; no run syncs, but before each the file
// system is synced outside the timing, so that no run pays for the
// write-back of an earlier one. Conversion and floor runs alternate, over
// the core counts too, and the best (shortest) of each is compared; the
// median is printed beside it.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/reference.h"
#include "converter/core.h"
#include "converter/dxf.h"
#include "converter/pipeline.h"  // the number of threads it takes
#include "platform/textfile.h"

namespace {

using Clock = std::chrono::steady_clock;

const gset kSets[4] = {{1, 7, "CONTINUOUS"}, {2, 1, "DASHED"}, {3, 3, "HIDDEN"}, {4, 5, "DASHDOT"}};

// The goals the figures are held against.
constexpr double kFloorGoalMany = 2.0;  // time / floor on many cores
constexpr double kFloorGoalTwo = 2.5;   // time / floor on two cores or fewer
constexpr double kPlainGoal = 10.0;     // plain converter's time / time
constexpr double kPeakGoalMb = 32.0;    // peak memory

class QuietHooks : public conv::Hooks {
 public:
  void message(const char*) override {}
};

// ---------------------------------------------------------------------------
// The programs.

// Pseudo-random numbers (xorshift): the same programs on every run.
class Random {
 public:
  unsigned long long next() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 7;
    seed_ ^= seed_ << 17;
    return seed_;
  }
  // -range.000 .. range.000, in thousandths.
  long thousandths(int range) { return static_cast<long>(next() % (2000ull * range + 1)) - 1000L * range; }
  // 0 .. n - 1.
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }

 private:
  unsigned long long seed_ = 88172645463325252ull;
};

// A word of a value in thousandths, three decimals ("X-12.345"), after a blank
// unless it starts the block.
void word(std::string& block, char letter, long thousandths) {
  char s[32];
  std::snprintf(s, sizeof s, "%s%c%s%ld.%03ld", block.empty() ? "" : " ", letter, thousandths < 0 ? "-" : "",
                std::labs(thousandths) / 1000, std::labs(thousandths) % 1000);
  block += s;
}

// One block of the short-lines program: mostly X/Y moves under G01, a tenth
// arcs (half G02 in I/J form, half G03 in R form).
std::string short_block(long i, Random& rnd) {
  std::string b;
  if (i % 10 == 9) {
    const bool ijk = (i / 10) % 2 == 0;
    b = ijk ? "G02" : "G03";
    word(b, 'X', rnd.thousandths(100));
    word(b, 'Y', rnd.thousandths(100));
    if (ijk) {
      word(b, 'I', rnd.thousandths(20));
      word(b, 'J', rnd.thousandths(20));
    } else {
      word(b, 'R', rnd.thousandths(50));
    }
  } else {
    if (i % 10 == 0) b = "G01";
    word(b, 'X', rnd.thousandths(100));
    word(b, 'Y', rnd.thousandths(100));
  }
  return b;
}

// A comment line of the given length with its CR LF: lower-case words and
// numbers in brackets, which the converter passes over.
std::string comment(Random& rnd, size_t bytes) {
  static const char* const kWords[] = {"rough", "finish", "contour", "pocket", "pass", "depth",   "step",
                                       "over",  "feed",   "tool",    "t03",    "d10",  "corner",  "r0.5",
                                       "climb", "cut",    "stock",   "left",   "mm",   "coolant", "on"};
  std::string c = "(";
  while (c.size() < bytes - 3) {
    c += kWords[rnd.below(static_cast<unsigned>(std::size(kWords)))];
    c += ' ';
    if (rnd.below(3) == 0) c += std::to_string(rnd.below(1000)) + ' ';
  }
  c.resize(bytes - 3);
  return c + ')';
}

// Bytes of a comment line in the comments program: the short-lines program
// averages about 20 bytes a block, so with a 60-byte comment line before each
// block a 64 KiB read holds a quarter of the blocks it holds there.
constexpr size_t kCommentBytes = 60;

// The arcs program: a contour as a CAM system writes one. Nine blocks in ten
// are G02/G03, mostly in the XY plane (I/J form, or R form with a tenth of the
// radii negative), some in the ZX and YZ planes (I/K, J/K or R); the rest are
// G01 moves; every 200 blocks five are incremental (G91). Modal words are
// written where they change. End points lie on their arcs, to the thousandth;
// the path stays near the origin.
class ArcPath {
 public:
  std::string block(Random& rnd) {
    const long n = count_++;
    std::string b;
    const bool incremental = n % 200 >= 100 && n % 200 < 105;
    if (incremental != incremental_) b = incremental ? "G91" : "G90";
    incremental_ = incremental;

    const unsigned roll = rnd.below(100);
    const int plane = roll < 94 ? (roll < 88 ? 17 : 18) : 19;
    const int motion = roll >= 78 && roll < 88 ? 1 : 2 + static_cast<int>(rnd.below(2));
    if (motion != 1 && plane != plane_) {
      word_g(b, plane);
      plane_ = plane;
    }
    if (motion != motion_) word_g(b, motion);
    motion_ = motion;

    // The axes of the plane, and the letters of their offsets.
    const int first = plane == 19 ? 1 : 0, second = plane == 17 ? 1 : 2;
    long end[3] = {pos_[0], pos_[1], pos_[2]};
    long offset_first = 0, offset_second = 0, radius = 0;
    if (motion == 1) {
      end[0] += toward_origin(rnd.thousandths(30), pos_[0]);
      end[1] += toward_origin(rnd.thousandths(30), pos_[1]);
    } else if (plane == 17 ? roll < 48 : roll % 2 == 0) {  // I/J/K form
      offset_first = toward_origin(rnd.thousandths(20), pos_[first]);
      offset_second = toward_origin(rnd.thousandths(20), pos_[second]);
      if (offset_first == 0 && offset_second == 0) offset_first = 1000;
      const double ca = static_cast<double>(pos_[first] + offset_first);
      const double cb = static_cast<double>(pos_[second] + offset_second);
      const double rho = std::hypot(static_cast<double>(offset_first), static_cast<double>(offset_second));
      const double sweep = (10.0 + rnd.below(160)) * (motion == 2 ? -1 : 1) * std::acos(-1.0) / 180.0;
      const double angle =
          std::atan2(static_cast<double>(-offset_second), static_cast<double>(-offset_first)) + sweep;
      end[first] = std::lround(ca + rho * std::cos(angle));
      end[second] = std::lround(cb + rho * std::sin(angle));
    } else {  // R form: the chord's half at most the radius
      long da = toward_origin(rnd.thousandths(30), pos_[first]);
      const long db = toward_origin(rnd.thousandths(30), pos_[second]);
      if (da == 0 && db == 0) da = 1000;
      const double half_chord = std::hypot(static_cast<double>(da), static_cast<double>(db)) / 2;
      radius = static_cast<long>(std::ceil(half_chord * (1.0 + rnd.below(150) / 100.0))) + 1;
      if (rnd.below(10) == 0) radius = -radius;
      end[first] += da;
      end[second] += db;
    }

    // A G01 move goes in X and Y, an arc in the two axes of its plane.
    const char letters[3] = {'X', 'Y', 'Z'}, offsets[3] = {'I', 'J', 'K'};
    for (int a = 0; a < 3; ++a) {
      const bool moves = motion == 1 ? a < 2 : a == first || a == second;
      if (moves) word(b, letters[a], incremental ? end[a] - pos_[a] : end[a]);
    }
    if (motion != 1 && radius == 0) {
      word(b, offsets[first], offset_first);
      word(b, offsets[second], offset_second);
    } else if (radius != 0) {
      word(b, 'R', radius);
    }
    if (motion == 1 && n % 7 == 0) b += " F600";
    std::copy(end, end + 3, pos_);
    return b;
  }

 private:
  static void word_g(std::string& b, int code) {
    char s[8];
    std::snprintf(s, sizeof s, "%sG%02d", b.empty() ? "" : " ", code);
    b += s;
  }
  // A step that turns back toward the origin when the path is far from it.
  static long toward_origin(long step, long at) {
    if (at > 60000) return -std::labs(step);
    if (at < -60000) return std::labs(step);
    return step;
  }

  long pos_[3] = {0, 0, -1000};  // thousandths
  long count_ = 0;
  int motion_ = 1, plane_ = 17;
  bool incremental_ = false;
};

enum class Kind { lines, arcs, comments };
struct KindInfo {
  Kind kind;
  const char* name;
  const char* what;
};
const KindInfo kKinds[] = {{Kind::lines, "lines", "short G01 lines"},
                           {Kind::arcs, "arcs", "mostly G02/G03 with I/J and R"},
                           {Kind::comments, "comments", "lines between long comment lines"}};

const KindInfo* find_kind(const char* name) {
  for (const KindInfo& k : kKinds) {
    if (std::strcmp(k.name, name) == 0) return &k;
  }
  return nullptr;
}

// A program of n blocks of the given kind, CR LF line ends.
void generate(Kind kind, const std::string& path, long blocks) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<char> buf(1 << 20);
  std::setvbuf(f, buf.data(), _IOFBF, buf.size());
  auto line = [f](const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputs("\r\n", f);
  };
  Random rnd;
  std::fputs("%\r\nO0001\r\n(BENCHMARK)\r\nG90 G17 G00 X0 Y0 Z5.\r\nG01 Z-1. F300\r\n", f);
  ArcPath arcs;
  for (long i = 0; i < blocks; ++i) {
    switch (kind) {
      case Kind::lines:
        line(short_block(i, rnd));
        break;
      case Kind::arcs:
        line(arcs.block(rnd));
        break;
      case Kind::comments:
        line(comment(rnd, kCommentBytes));
        line(short_block(i, rnd));
        break;
    }
  }
  if (kind == Kind::comments) line(comment(rnd, kCommentBytes));
  std::fputs("G90 G17 G00 Z5.\r\nM30\r\n%\r\n", f);
  if (std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

// ---------------------------------------------------------------------------
// Timing.

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The cores this process could use when it started; an n-core figure runs
// on the first n of them.
class Cores {
 public:
  Cores() {
    CPU_ZERO(&usable_);
    if (sched_getaffinity(0, sizeof usable_, &usable_) != 0) {
      std::perror("sched_getaffinity");
      std::exit(1);
    }
  }
  unsigned usable() const { return static_cast<unsigned>(CPU_COUNT(&usable_)); }
  // This process (and every child it starts from now on) on the first n.
  void use(unsigned n) const {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    unsigned taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < n; ++c) {
      if (CPU_ISSET(c, &usable_)) {
        CPU_SET(c, &cpus);
        ++taken;
      }
    }
    if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) {
      std::perror("sched_setaffinity");
      std::exit(1);
    }
  }

 private:
  cpu_set_t usable_;
};

// The folder of the benchmark's files, removed at every exit of the parent,
// a failed one too.
std::string& work_dir() {
  static std::string dir;
  return dir;
}
void remove_work_dir() {
  std::error_code ec;
  if (!work_dir().empty()) std::filesystem::remove_all(work_dir(), ec);
}

struct ChildRun {
  double seconds;
  long max_rss_kb;
};

// Runs this program again with the given arguments: its wall time and its
// own peak memory. A failed child ends the benchmark.
ChildRun run_child(const std::vector<std::string>& args) {
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  const double t = seconds_since(t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& a : args) line += " " + a;
    std::fprintf(stderr, "corvelane_bench: child failed:%s\n", line.c_str());
    std::exit(1);
  }
  return {t, ru.ru_maxrss};
}

uint64_t file_size(const std::string& p) { return std::filesystem::file_size(p); }

void remove_file(const std::string& p) {
  std::error_code ec;
  std::filesystem::remove(p, ec);
}

// Writes back what earlier runs left dirty in the file system of dir.
void settle(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
}

bool same_bytes(const std::string& a, const std::string& b) {
  FILE* fa = std::fopen(a.c_str(), "rb");
  FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (same) {
    const size_t na = std::fread(ba.data(), 1, ba.size(), fa), nb = std::fread(bb.data(), 1, bb.size(), fb);
    if (na != nb || std::memcmp(ba.data(), bb.data(), na) != 0) same = false;
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

// The I/O floor, in a child: read the NC file and write as many bytes as
// the DXF has, both in blocks of 1 MiB straight to the descriptors.
int io_floor(const char* nc, const char* out, uint64_t out_bytes) {
  std::vector<char> buf(1 << 20);
  const int in = open(nc, O_RDONLY);
  if (in < 0) return 1;
  while (read(in, buf.data(), buf.size()) > 0) {
  }
  close(in);
  const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 1;
  std::memset(buf.data(), 'x', buf.size());
  for (uint64_t left = out_bytes; left > 0;) {
    const size_t n = left < buf.size() ? static_cast<size_t>(left) : buf.size();
    if (write(fd, buf.data(), n) != static_cast<ssize_t>(n)) return 1;
    left -= n;
  }
  return close(fd) == 0 ? 0 : 1;
}

std::string head_text(const std::string& scratch) {
  {
    platform::TextWriter w;
    w.open(scratch.c_str());
    conv::HeadPrint(w);
    w.close();
  }
  FILE* f = std::fopen(scratch.c_str(), "rb");
  std::string s(4096, '\0');
  s.resize(std::fread(s.data(), 1, s.size(), f));
  std::fclose(f);
  remove_file(scratch);
  return s;
}

const char* outcome_name(conv::Outcome o) {
  switch (o) {
    case conv::Outcome::finished:
      return "finished";
    case conv::Outcome::stopped:
      return "stopped at a faulty block";
    case conv::Outcome::cancelled:
      return "cancelled";
    case conv::Outcome::nc_not_opened:
      return "NC file not opened";
    case conv::Outcome::dxf_not_created:
      return "DXF file not created";
    case conv::Outcome::read_failed:
      return "read failed";
    case conv::Outcome::write_failed:
      return "write failed";
  }
  return "unknown outcome";
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// ---------------------------------------------------------------------------
// Measuring.

// The figures of one program on one core count.
struct Row {
  const KindInfo* kind;
  unsigned cores = 0, workers = 0;
  std::vector<double> conv, floor;  // seconds of each run
  double plain = 0;                 // seconds, one run
  long peak_kb = 0;
  bool identical = false;
  double time() const { return best(conv); }
  double ratio() const { return best(conv) / best(floor); }
  double plain_ratio() const { return plain / best(conv); }
  double floor_goal() const { return cores <= 2 ? kFloorGoalTwo : kFloorGoalMany; }
};

struct Plan {
  long blocks;
  int runs;
  std::vector<unsigned> cores;  // core counts, most first
};

// One program: generate, check that it converts to its end, measure it on
// every core count; prints its figures. Ends the benchmark when the program
// does not convert to its end.
std::vector<Row> measure(const std::string& dir, const KindInfo& kind, const Plan& plan, const Cores& cores) {
  const std::string nc = dir + "/" + kind.name + ".nc", dxf = dir + "/" + kind.name + ".dxf",
                    ref = dir + "/reference.dxf", floor_out = dir + "/floor.out";
  generate(kind.kind, nc, plan.blocks);
  const uint64_t nc_bytes = file_size(nc);

  // One untimed conversion first: that the program converts to its end, the
  // DXF's size for the floor, and the NC file in the page cache for every
  // run alike.
  cores.use(plan.cores.front());
  remove_file(dxf);
  run_child({"corvelane_bench", "--child-convert", nc, dxf});
  const uint64_t dxf_bytes = file_size(dxf);
  const std::string dxf_size = std::to_string(dxf_bytes);

  std::vector<Row> rows;
  for (unsigned n : plan.cores) {
    Row row;
    row.kind = &kind;
    row.cores = n;
    cores.use(n);
    row.workers = conv::Pipeline::default_workers();
    rows.push_back(row);
  }
  // Each run starts from the same state: no output file of an earlier run
  // left (whose pages go with it), nothing dirty in the file system.
  auto fresh = [&] {
    remove_file(dxf);
    remove_file(ref);
    remove_file(floor_out);
    settle(dir);
  };
  for (int r = 0; r < plan.runs; ++r) {
    for (Row& row : rows) {
      cores.use(row.cores);
      fresh();
      const ChildRun c = run_child({"corvelane_bench", "--child-convert", nc, dxf});
      row.conv.push_back(c.seconds);
      row.peak_kb = std::max(row.peak_kb, c.max_rss_kb);
      fresh();
      row.floor.push_back(run_child({"corvelane_bench", "--child-floor", nc, floor_out, dxf_size}).seconds);
    }
  }
  for (Row& row : rows) {
    cores.use(row.cores);
    fresh();
    run_child({"corvelane_bench", "--child-convert", nc, dxf});  // the file to compare with
    settle(dir);
    row.plain = run_child({"corvelane_bench", "--child-reference", nc, ref}).seconds;
    row.identical = same_bytes(dxf, ref);
  }
  fresh();
  remove_file(nc);

  const double mb = 1024.0 * 1024.0;
  std::printf("%s: %s; %ld blocks, NC %.1f MB, DXF %.1f MB, %.0f blocks in 64 KiB of NC\n", kind.name,
              kind.what, plan.blocks, nc_bytes / mb, dxf_bytes / mb, 65536.0 * plan.blocks / nc_bytes);
  for (const Row& row : rows) {
    static const char* const kWalks[] = {"", "each block walked once", "each block walked twice",
                                         "blocks walked once, twice where a worker waits for work"};
    std::printf("  %u cores, %u worker%s besides the calling thread, %s\n", row.cores, row.workers,
                row.workers == 1 ? "" : "s",
                kWalks[static_cast<int>(conv::Pipeline::default_walks(row.workers))]);
    std::printf(
        "    conversion   best %8.3f s  median %8.3f s  %10.0f blocks/s  %6.1f ns/block  %7.1f MB/s of NC\n",
        row.time(), median(row.conv), plan.blocks / row.time(), row.time() / plan.blocks * 1e9,
        nc_bytes / mb / row.time());
    std::printf(
        "    I/O floor    best %8.3f s  median %8.3f s  conversion / floor = %.2f (best), %.2f (median)\n",
        best(row.floor), median(row.floor), row.ratio(), median(row.conv) / median(row.floor));
    std::printf("    peak memory  %.1f MB (max RSS of the converting process)\n", row.peak_kb / 1024.0);
    std::printf(
        "    plain        %8.3f s  (getc/atof/fprintf, one run)  conversion is %.1fx as fast; same bytes: "
        "%s\n",
        row.plain, row.plain_ratio(), row.identical ? "yes" : "NO");
  }
  std::fflush(stdout);
  return rows;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// The table of every program and core count, each figure beside its goal,
// and the goals with their verdicts. False when an output differs from the
// plain converter's.
bool print_table(const std::vector<Row>& rows) {
  std::printf(
      "\nprogram   cores  time s  floor s  time/floor goal            plain s  plain/time goal            "
      "peak MB goal\n");
  for (const Row& r : rows) {
    std::printf("%-9s %5u %7.3f %8.3f %11.2f <= %.1f %-7s %8.3f %10.1fx >= %.0fx %-7s %8.1f < %.0f %s\n",
                r.kind->name, r.cores, r.time(), best(r.floor), r.ratio(), r.floor_goal(),
                verdict(r.ratio() <= r.floor_goal()), r.plain, r.plain_ratio(), kPlainGoal,
                verdict(r.plain_ratio() >= kPlainGoal), r.peak_kb / 1024.0, kPeakGoalMb,
                verdict(r.peak_kb / 1024.0 < kPeakGoalMb));
  }

  std::printf("\ngoals (best times; figures, not a test):\n");
  auto join = [](const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : "; ") + p;
    return s;
  };
  char s[128];
  for (const double goal : {kFloorGoalMany, kFloorGoalTwo}) {
    std::vector<std::string> figures;
    std::vector<unsigned> counts;
    bool met = true;
    for (const Row& r : rows) {
      if (r.floor_goal() != goal) continue;
      std::snprintf(s, sizeof s, "%s %.2f", r.kind->name, r.ratio());
      figures.push_back(s);
      if (std::find(counts.begin(), counts.end(), r.cores) == counts.end()) counts.push_back(r.cores);
      met &= r.ratio() <= goal;
    }
    if (figures.empty()) continue;
    std::string on;
    for (unsigned n : counts) on += (on.empty() ? "" : " and ") + std::to_string(n);
    std::printf("  %-7s time / floor at most %.1f on %s cores: %s\n", verdict(met), goal, on.c_str(),
                join(figures).c_str());
  }
  double worst_plain = 1e300, worst_peak = 0;
  bool identical = true;
  for (const Row& r : rows) {
    worst_plain = std::min(worst_plain, r.plain_ratio());
    worst_peak = std::max(worst_peak, r.peak_kb / 1024.0);
    identical &= r.identical;
  }
  std::printf("  %-7s plain / time at least %.0fx everywhere: lowest %.1fx\n",
              verdict(worst_plain >= kPlainGoal), kPlainGoal, worst_plain);
  // More cores never slower: each program's time on more cores against its
  // time on fewer.
  std::vector<std::string> figures;
  bool met = true;
  for (const Row& more : rows) {
    for (const Row& fewer : rows) {
      if (fewer.kind != more.kind || fewer.cores >= more.cores) continue;
      std::snprintf(s, sizeof s, "%s %.3f s on %u %s %.3f s on %u", more.kind->name, more.time(), more.cores,
                    more.time() <= fewer.time() ? "<=" : ">", fewer.time(), fewer.cores);
      figures.push_back(s);
      met &= more.time() <= fewer.time();
    }
  }
  if (!figures.empty())
    std::printf("  %-7s never slower with more cores: %s\n", verdict(met), join(figures).c_str());
  std::printf("  %-7s peak memory under %.0f MB: highest %.1f MB\n", verdict(worst_peak < kPeakGoalMb),
              kPeakGoalMb, worst_peak);
  std::printf("  %-7s output byte for byte as the plain converter's\n", verdict(identical));
  std::fflush(stdout);
  return identical;
}

int usage() {
  std::fprintf(stderr,
               "usage: corvelane_bench [--blocks N] [--runs N] [--cores N] [--dir FOLDER]\n"
               "  default: programs of 1000000 blocks, 7 runs each, on 8 cores (or all usable) and on 2\n"
               "  --cores N: on the first N usable cores only\n"
               "       corvelane_bench --generate lines|arcs|comments FILE BLOCKS\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  // Children: one timed task each.
  if (argc == 4 && std::strcmp(argv[1], "--child-convert") == 0) {
    QuietHooks hooks;
    const conv::Outcome o = conv::convert(argv[2], argv[3], kSets, hooks);
    if (o == conv::Outcome::finished) return 0;
    std::fprintf(stderr, "corvelane_bench: %s did not convert to its end: %s\n", argv[2], outcome_name(o));
    return 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "--child-floor") == 0) {
    return io_floor(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10));
  }
  if (argc == 4 && std::strcmp(argv[1], "--child-reference") == 0) {
    const std::string head = head_text(std::string(argv[3]) + ".head");
    QuietHooks hooks;
    const conv::Outcome o = reference::convert(argv[2], argv[3], kSets, hooks, head);
    if (o == conv::Outcome::finished) return 0;
    std::fprintf(stderr, "corvelane_bench: the plain converter did not convert %s to its end: %s\n", argv[2],
                 outcome_name(o));
    return 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "--generate") == 0) {
    const KindInfo* kind = find_kind(argv[2]);
    if (!kind) return usage();
    generate(kind->kind, argv[3], std::atol(argv[4]));
    return 0;
  }

  const Cores cores;
  Plan plan{1000000, 7, {}};
  std::string base = std::filesystem::temp_directory_path().string();
  unsigned only_cores = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--blocks") == 0 && i + 1 < argc) {
      plan.blocks = std::max(1L, std::atol(argv[++i]));
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      plan.runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--cores") == 0 && i + 1 < argc) {
      only_cores = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      base = argv[++i];
    } else {
      return usage();
    }
  }
  if (only_cores) {
    plan.cores = {std::min(only_cores, cores.usable())};
  } else {
    plan.cores = {std::min(8u, cores.usable())};
    if (cores.usable() > 2) plan.cores.push_back(2);
  }

  std::string tmpl = base + "/corvelane-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::perror(tmpl.c_str());
    return 1;
  }
  const std::string dir = tmpl;
  work_dir() = dir;
  std::atexit(remove_work_dir);
  std::printf(
      "corvelane_bench: %u usable cores (%u online), measured on %s; %ld blocks a program, %d run%s each "
      "(the best compared, the median beside it); files in %s\n\n",
      cores.usable(), std::thread::hardware_concurrency(),
      plan.cores.size() == 1 ? (std::to_string(plan.cores[0]) + " cores").c_str()
                             : (std::to_string(plan.cores[0]) + " and 2 cores").c_str(),
      plan.blocks, plan.runs, plan.runs == 1 ? "" : "s", base.c_str());
  std::vector<Row> rows;
  for (const KindInfo& kind : kKinds) {
    const std::vector<Row> kind_rows = measure(dir, kind, plan, cores);
    rows.insert(rows.end(), kind_rows.begin(), kind_rows.end());
  }
  return print_table(rows) ? 0 : 1;
}
