// The plain reference converter: stdio streams, getc, atof and fprintf, one
// block at a time, kept short and obvious. Knows nothing of the real core.
#include "bench/reference.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace reference {
namespace {

// Messages passed to hooks.message: the conversion's end, its failures, and the faults that stop
// it at a block.
const char* const kFinished = "変換が終わりました。";
const char* const kCancelled = "変換を中止しました。";
const char* const kNcNotFound = "NCファイルが見つかりません。";
const char* const kNoFolder = "保存先フォルダがありません。";
const char* const kReadFailed = "NCファイルを読み込めませんでした。";
const char* const kWriteFailed = "DXFファイルを書き込めませんでした。";
const char* const kUnreadable = "このNCデータは読み込みません。";
const char* const kTooLong = "一つの値は16桁までです。";
// Indexed by the block's motion code, 0 or 1.
const char* const kWithIJKR[2] = {"G00にIJKRが含まれています。", "G01にIJKRが含まれています。"};
// Indexed by motion - 2, for G02 or G03.
const char* const kWithBoth[2] = {"G02にIJKとRが同時に含まれています。",
                                  "G03にIJKとRが同時に含まれています。"};
// Given once per conversion, the first time a G02/G03 block uses R without I, J or K.
const char* const kRNotice[2] = {
    "G02にR指定があります。\nRが正なら円弧が小さくなるように作図します。\nRが負なら円弧が大きくなるように作図"
    "します。",
    "G03にR指定があります。\nRが正なら円弧が小さくなるように作図します。\nRが負なら円弧が大きくなるように作図"
    "します。"};

struct P {
  double x, y, z;
};

// 0 is X, 1 is Y and any other index Z, so the arc code can pick a plane's two axes by number.
double* axis(P& p, int i) { return i == 0 ? &p.x : i == 1 ? &p.y : &p.z; }

// fgets(buf, size, f) on a Windows text-mode stream over the binary file f:
// CR LF is one "\n", at most size - 1 characters. pos counts the bytes
// taken from the file. A read error gives 0.
int text_fgets(char* buf, int size, FILE* f, long& pos) {
  // n also indexes buf, so at most size - 1 characters are stored and buf[n] always has room for
  // the terminator.
  int n = 0;
  while (n < size - 1) {
    const int c = std::getc(f);
    if (c == EOF) break;
    ++pos;
    if (c == '\r') {
      const int d = std::getc(f);
      if (d == '\n') {
        ++pos;
        buf[n++] = '\n';
        break;
      }
      // A lone CR is kept as '\r' and the byte after it is pushed back, so the next call reads it
      // again.
      if (d != EOF) std::ungetc(d, f);
      buf[n++] = '\r';
      continue;
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  // A read error returns 0 even when characters were stored, which ends the loop in convert.
  return std::ferror(f) ? 0 : n;
}

// "%s" of a linetype name into a text-mode stream: "\n" goes out as CR LF.
void put_name(FILE* f, const char* s) {
  for (; *s; ++s) {
    if (*s == '\n') std::fputc('\r', f);
    std::fputc(*s, f);
  }
}

// Group codes 8, 6 and 62: layer, linetype and colour of the entity.
void attrs(FILE* f, const gset& g) {
  std::fprintf(f, "  8\r\n%d\r\n  6\r\n", g.layer);
  put_name(f, g.ltype.c_str());
  std::fprintf(f, "\r\n 62\r\n%d\r\n", g.color);
}

void line_print(FILE* f, P s, P e, const gset& g) {
  std::fputs("LINE\r\n", f);
  attrs(f, g);
  std::fprintf(f, " 10\r\n%f\r\n 20\r\n%f\r\n 30\r\n%f\r\n 11\r\n%f\r\n 21\r\n%f\r\n 31\r\n%f\r\n  0\r\n",
               s.x, s.y, s.z, e.x, e.y, e.z);
}

// A negative radius goes out positive with each angle t as 180 - t.
void arc_print(FILE* f, const gset& g, P c, double r, double a0, double a1, int plane) {
  // For example a0 = 200 gives 180 - 200 = -20, then 340.
  if (r < 0) {
    r = -r;
    a0 = 180.0 - a0;
    if (a0 < 0) a0 += 360.0;
    a1 = 180.0 - a1;
    if (a1 < 0) a1 += 360.0;
  }
  std::fputs("ARC\r\n", f);
  attrs(f, g);
  std::fprintf(f, " 10\r\n%f\r\n 20\r\n%f\r\n 30\r\n%f\r\n 40\r\n%f\r\n", c.x, c.y, c.z, r);
  // Extrusion direction for the ZX and YZ planes; the XY plane writes none.
  if (plane == 18) std::fputs("210\r\n0.0\r\n220\r\n-1.0\r\n230\r\n0.0\r\n", f);
  if (plane == 19) std::fputs("210\r\n1.0\r\n220\r\n0.0\r\n230\r\n0.0\r\n", f);
  std::fprintf(f, " 50\r\n%f\r\n 51\r\n%f\r\n  0\r\n", a0, a1);
}

// A full circle: the ARC's lines without the angles.
void circle_print(FILE* f, const gset& g, P c, double r, int plane) {
  std::fputs("CIRCLE\r\n", f);
  attrs(f, g);
  std::fprintf(f, " 10\r\n%f\r\n 20\r\n%f\r\n 30\r\n%f\r\n 40\r\n%f\r\n", c.x, c.y, c.z, r);
  if (plane == 18) std::fputs("210\r\n0.0\r\n220\r\n-1.0\r\n230\r\n0.0\r\n", f);
  if (plane == 19) std::fputs("210\r\n1.0\r\n220\r\n0.0\r\n230\r\n0.0\r\n", f);
  std::fputs("  0\r\n", f);
}

}  // namespace

conv::Outcome convert(const char* nc_path, const char* dxf_path, const gset g[4], conv::Hooks& hooks,
                      const std::string& head) {
  // Binary, so text_fgets sees every CR LF and pos counts real file bytes.
  FILE* in = std::fopen(nc_path, "rb");
  if (!in) {
    hooks.message(kNcNotFound);
    hooks.end_ui();
    return conv::Outcome::nc_not_opened;
  }
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::rewind(in);
  // One percent of the file in bytes, at least 1 so pos / unit never divides by zero: a
  // 250000-byte file gives 2500, and pos 125000 reports 50.
  const unsigned long unit = size / 100 > 0 ? static_cast<unsigned long>(size / 100) : 1;
  struct stat nc_st, dxf_st;
  // Output over the input file itself (same device and inode) is refused as dxf_not_created; stat
  // fails when the DXF doesn't exist yet, and the file is then created.
  const bool same = fstat(fileno(in), &nc_st) == 0 && stat(dxf_path, &dxf_st) == 0 &&
                    nc_st.st_dev == dxf_st.st_dev && nc_st.st_ino == dxf_st.st_ino;
  FILE* out = same ? nullptr : std::fopen(dxf_path, "wb");
  if (!out) {
    hooks.message(kNoFolder);
    hooks.end_ui();
    std::fclose(in);
    return conv::Outcome::dxf_not_created;
  }
  std::fputs(head.c_str(), out);

  // Modal state carried from block to block; motion starts as G00.
  int motion = 0, incremental = 0, plane = 17;
  bool rnotice = false;
  unsigned blocks = 0;
  P start{0, 0, 0}, end{0, 0, 0}, center{0, 0, 0};
  double radius = 0;
  long pos = 0;
  const char* stop = nullptr;
  bool cancelled = false;
  char line[256];
  hooks.started();
  // 255 lets text_fgets store at most 254 characters; the rest of a longer line is read as a block
  // of its own.
  while (!stop && !cancelled && text_fgets(line, 255, in, pos) > 0) {
    // The line[0] test matters because strchr finds the terminator when given '\0'.
    if (line[0] && std::strchr("(/*\\%", line[0])) continue;
    // Counts of the position words in this block; a block with none only changes modal state.
    int cx = 0, cy = 0, cz = 0, ci = 0, cj = 0, ck = 0, cr = 0;
    for (const char* p = line; *p && !stop;) {
      const char c = *p++;
      // Anything but an upper-case letter is passed over, blanks and lower case included.
      if (c < 'A' || c > 'Z') continue;
      if (*p != '-' && *p != '.' && !(*p >= '0' && *p <= '9')) {
        stop = kUnreadable;
        break;
      }
      char num[17];
      int n = 0;
      while (*p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
        // num holds 16 characters and its terminator.
        if (n == 16) {
          stop = kTooLong;
          break;
        }
        num[n++] = *p++;
      }
      num[n] = 0;
      double v = std::atof(num);
      // A value without a point is in thousandths except for G: "X1500" and "X1.5" both give 1.5.
      if (c != 'G' && !std::strchr(num, '.')) v = v / 1000;
      switch (c) {
        case 'G':
          // Any G value up to 3 sets motion, negatives included (these draw nothing); the bound
          // keeps the int conversion in range, and G2.5 truncates to 2.
          if (v <= 3) motion = v > -2147483649.0 ? static_cast<int>(v) : -2147483647 - 1;
          if (v == 90) incremental = 0;
          if (v == 91) incremental = 1;
          if (v >= 17 && v <= 19) plane = static_cast<int>(v);
          break;
        case 'X':
          end.x = v, ++cx;
          break;
        case 'Y':
          end.y = v, ++cy;
          break;
        case 'Z':
          end.z = v, ++cz;
          break;
        case 'I':
          // Offsets are always from the start point, under G90 or G91 alike.
          center.x = start.x + v, ++ci;
          break;
        case 'J':
          center.y = start.y + v, ++cj;
          break;
        case 'K':
          center.z = start.z + v, ++ck;
          break;
        case 'R':
          radius = v, ++cr;
          break;
      }
    }
    // A faulty or empty block leaves start where it was.
    if (stop || !(cx | cy | cz | ci | cj | ck | cr)) continue;
    // Only axes named in the block are added; the others still hold the previous end, which equals
    // start.
    if (incremental) {
      if (cx) end.x += start.x;
      if (cy) end.y += start.y;
      if (cz) end.z += start.z;
    }
    const bool ijk = ci | cj | ck;
    if (motion == 0 || motion == 1) {
      if (ijk || cr) {
        // motion 0 or 1 also picks the layer set g[motion].
        stop = kWithIJKR[motion];
        continue;
      }
      line_print(out, start, end, g[motion]);
    } else if (motion == 2 || motion == 3) {
      if (ijk && cr) {
        stop = kWithBoth[motion - 2];
        continue;
      }
      // The plane's axis pair (a, b), G02's sense and the code whose angles change places.
      const int a = plane == 19 ? 1 : 0, b = plane == 17 ? 1 : 2;
      // 1 for G03 in G17 or G19 and for G02 in G18, whose axis pair runs Z to X.
      const int dir = (plane == 18) == (motion == 2) ? 1 : -1;
      bool draw = ijk || cr;
      if (!ijk && cr && !rnotice) {
        std::fflush(out);
        hooks.message(kRNotice[motion - 2]);
        rnotice = true;
      }
      if (draw && ijk) {
        radius = plane == 18
                     ? std::hypot(start.z - center.z, start.x - center.x)
                     : std::hypot(*axis(start, a) - *axis(center, a), *axis(start, b) - *axis(center, b));
        // A zero radius draws nothing.
        draw = radius != 0;
      } else if (draw) {
        const double x1 = *axis(start, a), y1 = *axis(start, b), x2 = *axis(end, a), y2 = *axis(end, b);
        double d = std::hypot(x1 - x2, y1 - y2);
        draw = radius != 0 && d != 0;
        if (draw) {
          // Clamping the chord to the diameter keeps the root non-negative; h is the centre's
          // distance from the chord's midpoint.
          if (d > 2 * std::fabs(radius)) d = 2 * std::fabs(radius);
          const double h = std::sqrt(radius * radius - d * d * 0.25);
          // s picks the side of the chord, and a negative R the other side. G17 G02 from (0,0) to
          // (2,0) with R1.25: d = 2, h = 0.75, s = 1, centre (1, -0.75).
          double s = dir < 0 ? 1.0 : -1.0;
          if (radius < 0) s = -s;
          *axis(center, a) = (x1 + x2) * 0.5 + h * s * ((y2 - y1) / d);
          *axis(center, b) = (y1 + y2) * 0.5 - h * s * ((x2 - x1) / d);
        }
      }
      if (draw) {
        // The cosine uses the signed radius, so a negative R gives 180 - t, which arc_print turns
        // back; the clamp absorbs rounding beyond plus or minus 1.
        auto angle = [&](P& p) {
          double c = (*axis(p, a) - *axis(center, a)) / radius;
          if (c > 1.0) c = 1.0;
          if (c < -1.0) c = -1.0;
          const double v = (180.0 * std::acos(c)) / 3.14159265358979;
          return (*axis(p, b) - *axis(center, b)) < 0 ? 360 - v : v;
        };
        double a0 = angle(start), a1 = angle(end);
        P c = center;
        // The centre in the coordinates of the plane's extrusion direction, (X, Z, -Y) for G18 and
        // (Y, Z, X) for G19.
        if (plane == 18) c = P{center.x, center.z, -center.y};
        if (plane == 19) c = P{center.y, center.z, center.x};
        // The DXF arc runs counter-clockwise from code 50 to 51, so a clockwise move in the output
        // plane swaps its angles.
        if ((plane == 18) == (motion == 3)) std::swap(a0, a1);
        // Equal angles in I/J/K form make a full circle; the R form never does.
        if (ijk && a0 == a1) {
          circle_print(out, g[motion], c, radius, plane);
        } else {
          arc_print(out, g[motion], c, radius, a0, a1, plane);
        }
      }
    }
    start = end;
    // Resetting centre to the new start means an offset letter left out of the next block counts
    // as 0.
    center = end;
    // Every 2000 blocks the output is flushed and progress given; a false answer cancels.
    if (++blocks % 2000 == 0) {
      std::fflush(out);
      cancelled = !hooks.progress(static_cast<unsigned short>(pos / unit));
    }
  }

  if (stop) {
    // A stop whose flush fails reports the stop, removes the DXF and returns write_failed.
    if (std::fflush(out) != 0 || std::ferror(out)) {
      hooks.message(stop);
      std::fclose(in);
      std::fclose(out);
      std::remove(dxf_path);
      hooks.message(kWriteFailed);
      hooks.end_ui();
      return conv::Outcome::write_failed;
    }
    // A stopped conversion keeps the DXF written up to the faulty block.
    hooks.message(stop);
    hooks.end_ui();
    std::fclose(in);
    std::fclose(out);
    return conv::Outcome::stopped;
  }
  if (cancelled) {
    std::fflush(out);
    hooks.message(kCancelled);
    std::fclose(in);
    std::fclose(out);
    std::remove(dxf_path);
    hooks.end_ui();
    return conv::Outcome::cancelled;
  }
  std::fflush(out);
  hooks.progress(100);
  // The trailer is written only when every block was read.
  std::fputs("ENDSEC\r\n  0\r\nEOF\r\n", out);
  const bool read_failed = std::ferror(in);
  std::fclose(in);
  // The bitwise | makes fclose run even when ferror is already set.
  const bool write_failed = std::ferror(out) | (std::fclose(out) != 0);
  conv::Outcome outcome = conv::Outcome::finished;
  if (read_failed || write_failed) {
    std::remove(dxf_path);
    hooks.message(read_failed ? kReadFailed : kWriteFailed);
    outcome = read_failed ? conv::Outcome::read_failed : conv::Outcome::write_failed;
  } else {
    hooks.message(kFinished);
  }
  hooks.end_ui();
  return outcome;
}

}  // namespace reference
