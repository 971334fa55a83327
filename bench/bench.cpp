// corvelane_bench: converts a generated NC program with the conversion core
// and prints speed, peak memory and the ratios to a plain reference
// converter and to the I/O floor. Knows the core only through core.h.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    static char s[32];
    std::snprintf(s, sizeof s, "%s%ld.%03ld", thousandths < 0 ? "-" : "", std::labs(thousandths) / 1000,
                  std::labs(thousandths) % 1000);
    return std::string(s);
  };
  std::fputs("%\r\nO0001\r\n(BENCHMARK)\r\nG90 G17 G00 X0 Y0 Z5.\r\nG01 Z-1. F300\r\n", f);
  for (long i = 0; i < blocks; ++i) {
    if (i % 10 == 9) {
      const bool ijk = (i / 10) % 2 == 0;
      std::fprintf(f, "G0%d X%s Y%s %s%s\r\n", ijk ? 2 : 3, num(rnd(100)).c_str(), num(rnd(100)).c_str(),
                   ijk ? "I" : "R", ijk ? (num(rnd(20)) + " J" + num(rnd(20))).c_str() : num(rnd(50)).c_str());
    } else if (i % 10 == 0) {
      std::fprintf(f, "G01 X%s Y%s\r\n", num(rnd(100)).c_str(), num(rnd(100)).c_str());
    } else {
      std::fprintf(f, "X%s Y%s\r\n", num(rnd(100)).c_str(), num(rnd(100)).c_str());
    }
  }
  std::fputs("G00 Z5.\r\nM30\r\n%\r\n", f);
  std::fclose(f);
}

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Runs this program again in a child with the given arguments; the child's
// wall time (best of runs).
double run_child(const std::vector<std::string>& args, int runs) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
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
    waitpid(pid, &status, 0);
    const double t = seconds_since(t0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "child %s failed\n", args[1].c_str());
      std::exit(1);
    }
    if (t < best) best = t;
  }
  return best;
}

uint64_t file_size(const std::string& p) { return std::filesystem::file_size(p); }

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

// The I/O floor: read the NC file and write as many bytes as the DXF has.
double io_floor(const std::string& nc, const std::string& out, uint64_t out_bytes) {
  const auto t0 = Clock::now();
  std::vector<char> buf(1 << 20);
  const int in = open(nc.c_str(), O_RDONLY);
  while (read(in, buf.data(), buf.size()) > 0) {
  }
  close(in);
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::memset(buf.data(), 'x', buf.size());
  for (uint64_t left = out_bytes; left > 0;) {
    const size_t n = left < buf.size() ? static_cast<size_t>(left) : buf.size();
    if (write(fd, buf.data(), n) != static_cast<ssize_t>(n)) break;
    left -= n;
  }
  close(fd);
  return seconds_since(t0);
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
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Children: one conversion each.
  if (argc == 4 && std::strcmp(argv[1], "--child-core") == 0) {
    QuietHooks hooks;
    return conv::convert(argv[2], argv[3], kSets, hooks) == conv::Outcome::finished ? 0 : 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "--child-reference") == 0) {
    const std::string head = head_text(argv[4]);
    return bench::reference_convert(argv[2], argv[3], head.c_str()) ? 0 : 1;
  }

  long blocks = 1000000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--blocks") == 0 && i + 1 < argc) {
      blocks = std::atol(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: corvelane_bench [--blocks N]\n");
      return 64;
    }
  }
  if (blocks < 1) blocks = 1;

  char tmpl[] = "/tmp/corvelane-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  const std::string nc = dir + "/bench.nc", dxf = dir + "/bench.dxf", ref = dir + "/reference.dxf",
                    floor_out = dir + "/floor.out", scratch = dir + "/head.dxf";
  generate(nc, blocks);
  const uint64_t nc_bytes = file_size(nc);

  // The core, in a child whose peak memory is its own.
  const double t_core = run_child({"corvelane_bench", "--child-core", nc, dxf}, 1);
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  const long peak_kb = ru.ru_maxrss;
  const double t_core_best = std::min(t_core, run_child({"corvelane_bench", "--child-core", nc, dxf}, 2));
  const uint64_t dxf_bytes = file_size(dxf);

  const double t_ref = run_child({"corvelane_bench", "--child-reference", nc, ref, scratch}, 1);
  const bool identical = same_bytes(dxf, ref);
  double t_floor = io_floor(nc, floor_out, dxf_bytes);
  for (int i = 0; i < 2; ++i) t_floor = std::min(t_floor, io_floor(nc, floor_out, dxf_bytes));

  const double mb = 1024.0 * 1024.0;
  std::printf("corvelane_bench: %ld blocks, NC %.1f MB, DXF %.1f MB, %u cores\n", blocks, nc_bytes / mb,
              dxf_bytes / mb, std::thread::hardware_concurrency());
  std::printf("  conversion        %8.3f s  %12.0f blocks/s  %7.1f MB/s of NC\n", t_core_best, blocks / t_core_best,
              nc_bytes / mb / t_core_best);
  std::printf("  peak memory       %8.1f MB (max RSS of the converting process)\n", peak_kb / 1024.0);
  std::printf("  plain reference   %8.3f s  (fgets/atof/fprintf)  core is %.1fx as fast; same bytes: %s\n", t_ref,
              t_ref / t_core_best, identical ? "yes" : "NO");
  std::printf("  I/O floor         %8.3f s  (read NC, write DXF size)  conversion / floor = %.2f\n", t_floor,
              t_core_best / t_floor);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return identical ? 0 : 1;
}
