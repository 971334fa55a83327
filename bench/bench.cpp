// corvelane_bench: conversion speed, peak memory and the ratios to the I/O
// floor and to the plain reference. Uses the core's entry, head and thread count.

// Every timed run is a child process (this program again), started and
// timed alike: the conversion, the I/O floor (read the NC file, write as
// many bytes as the DXF has) and the reference. Each run writes a fresh file
// (the old one is removed first, outside the timing), on the same file
// system; no run syncs, but before each the file system is synced outside
// the timing, so that no run pays for the write-back of an earlier one.
// Conversion and floor runs alternate, and the best (shortest) of each is
// compared; the median is printed beside it.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

class QuietHooks : public conv::Hooks {
 public:
  void message(const char*) override {}
};

// A program of n blocks, CR LF, three decimals: mostly X/Y moves, a tenth
// arcs (half in IJK form, half in R form).
void generate(const std::string& path, long blocks) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<char> buf(1 << 20);
  std::setvbuf(f, buf.data(), _IOFBF, buf.size());
  unsigned long long seed = 88172645463325252ull;
  auto rnd = [&](int range) {  // xorshift: -range.000 .. range.000 in thousandths
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<long>(seed % (2000ull * range + 1)) - 1000L * range;
  };
  auto num = [](long thousandths) {
    char s[32];
    std::snprintf(s, sizeof s, "%s%ld.%03ld", thousandths < 0 ? "-" : "", std::labs(thousandths) / 1000,
                  std::labs(thousandths) % 1000);
    return std::string(s);
  };
  std::fputs("%\r\nO0001\r\n(BENCHMARK)\r\nG90 G17 G00 X0 Y0 Z5.\r\nG01 Z-1. F300\r\n", f);
  for (long i = 0; i < blocks; ++i) {
    if (i % 10 == 9) {
      const bool ijk = (i / 10) % 2 == 0;
      std::fprintf(f, "G0%d X%s Y%s %s%s\r\n", ijk ? 2 : 3, num(rnd(100)).c_str(), num(rnd(100)).c_str(),
                   ijk ? "I" : "R",
                   ijk ? (num(rnd(20)) + " J" + num(rnd(20))).c_str() : num(rnd(50)).c_str());
    } else if (i % 10 == 0) {
      std::fprintf(f, "G01 X%s Y%s\r\n", num(rnd(100)).c_str(), num(rnd(100)).c_str());
    } else {
      std::fprintf(f, "X%s Y%s\r\n", num(rnd(100)).c_str(), num(rnd(100)).c_str());
    }
  }
  std::fputs("G00 Z5.\r\nM30\r\n%\r\n", f);
  std::fclose(f);
}

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct ChildRun {
  double seconds;
  long max_rss_kb;
};

// Runs this program again with the given arguments: its wall time and its
// own peak memory.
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
    std::fprintf(stderr, "corvelane_bench: child %s failed\n", args[1].c_str());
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
    conv::DxfWriter d(w, nullptr, 0);
    d.HeadPrint();
    w.close();
  }
  FILE* f = std::fopen(scratch.c_str(), "rb");
  std::string s(4096, '\0');
  s.resize(std::fread(s.data(), 1, s.size(), f));
  std::fclose(f);
  remove_file(scratch);
  return s;
}

unsigned usable_cores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? static_cast<unsigned>(CPU_COUNT(&cpus)) : 1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Size {
  long blocks;
  int runs;
  bool reference;
};

// One size: generate, convert and measure; prints its figures. False when
// the conversion differs from the reference.
bool measure(const std::string& dir, const Size& size) {
  const std::string nc = dir + "/bench.nc", dxf = dir + "/bench.dxf", ref = dir + "/reference.dxf",
                    floor_out = dir + "/floor.out";
  generate(nc, size.blocks);
  const uint64_t nc_bytes = file_size(nc);

  // One untimed conversion first: the DXF's size for the floor, and the
  // NC file in the page cache for every run alike.
  remove_file(dxf);
  run_child({"corvelane_bench", "--child-convert", nc, dxf});
  const uint64_t dxf_bytes = file_size(dxf);
  const std::string dxf_size = std::to_string(dxf_bytes);

  std::vector<double> t_conv, t_floor;
  long peak_kb = 0;
  // Each run starts from the same state: no output file of an earlier run
  // left (whose pages go with it), nothing dirty in the file system.
  auto fresh = [&] {
    remove_file(dxf);
    remove_file(floor_out);
    settle(dir);
  };
  for (int r = 0; r < size.runs; ++r) {
    fresh();
    const ChildRun c = run_child({"corvelane_bench", "--child-convert", nc, dxf});
    t_conv.push_back(c.seconds);
    peak_kb = std::max(peak_kb, c.max_rss_kb);
    fresh();
    t_floor.push_back(run_child({"corvelane_bench", "--child-floor", nc, floor_out, dxf_size}).seconds);
  }
  remove_file(floor_out);

  double t_ref = 0;
  bool identical = true;
  if (size.reference) {
    fresh();
    run_child({"corvelane_bench", "--child-convert", nc, dxf});  // the file to compare with
    remove_file(ref);
    settle(dir);
    t_ref = run_child({"corvelane_bench", "--child-reference", nc, ref}).seconds;
    identical = same_bytes(dxf, ref);
    remove_file(ref);
  }

  const double mb = 1024.0 * 1024.0;
  const double best = *std::min_element(t_conv.begin(), t_conv.end());
  const double floor_best = *std::min_element(t_floor.begin(), t_floor.end());
  std::printf("%ld blocks: NC %.1f MB, DXF %.1f MB, %d runs each\n", size.blocks, nc_bytes / mb,
              dxf_bytes / mb, size.runs);
  std::printf(
      "  conversion   best %8.3f s  median %8.3f s  %10.0f blocks/s  %6.1f ns/block  %7.1f MB/s of NC\n",
      best, median(t_conv), size.blocks / best, best / size.blocks * 1e9, nc_bytes / mb / best);
  std::printf(
      "  I/O floor    best %8.3f s  median %8.3f s  conversion / floor = %.2f (best), %.2f (median)\n",
      floor_best, median(t_floor), best / floor_best, median(t_conv) / median(t_floor));
  std::printf("  peak memory  %.1f MB (max RSS of the converting process)\n", peak_kb / 1024.0);
  if (size.reference) {
    std::printf(
        "  reference    %8.3f s  (getc/atof/fprintf, one run)  conversion is %.1fx as fast; same bytes: %s\n",
        t_ref, t_ref / best, identical ? "yes" : "NO");
  }
  std::fflush(stdout);
  remove_file(dxf);
  remove_file(nc);
  return identical;
}

int usage() {
  std::fprintf(stderr,
               "usage: corvelane_bench [--blocks N] [--runs N] [--dir FOLDER] [--reference-all]\n"
               "  default: 100000, 1000000 and 10000000 blocks; the reference for the first two\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  // Children: one timed task each.
  if (argc == 4 && std::strcmp(argv[1], "--child-convert") == 0) {
    QuietHooks hooks;
    return conv::convert(argv[2], argv[3], kSets, hooks) == conv::Outcome::finished ? 0 : 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "--child-floor") == 0) {
    return io_floor(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10));
  }
  if (argc == 4 && std::strcmp(argv[1], "--child-reference") == 0) {
    const std::string head = head_text(std::string(argv[3]) + ".head");
    QuietHooks hooks;
    return reference::convert(argv[2], argv[3], kSets, hooks, head) == conv::Outcome::finished ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
    generate(argv[2], std::atol(argv[3]));
    return 0;
  }

  std::vector<Size> sizes = {{100000, 7, true}, {1000000, 5, true}, {10000000, 3, false}};
  std::string base = std::filesystem::temp_directory_path().string();
  int runs = 0;
  bool reference_all = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--blocks") == 0 && i + 1 < argc) {
      const long n = std::max(1L, std::atol(argv[++i]));
      sizes = {{n, 5, true}};
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      base = argv[++i];
    } else if (std::strcmp(argv[i], "--reference-all") == 0) {
      reference_all = true;
    } else {
      return usage();
    }
  }
  for (Size& s : sizes) {
    if (runs) s.runs = runs;
    s.reference |= reference_all;
  }

  std::string tmpl = base + "/corvelane-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::perror(tmpl.c_str());
    return 1;
  }
  const std::string dir = tmpl;
  std::printf(
      "corvelane_bench: %u usable cores (%u online), %u formatting threads besides the interpreter's; "
      "files in %s\n",
      usable_cores(), std::thread::hardware_concurrency(), conv::Pipeline::default_workers(), base.c_str());
  bool ok = true;
  for (const Size& s : sizes) ok &= measure(dir, s);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return ok ? 0 : 1;
}
