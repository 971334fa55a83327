// The plain reference converter: one fgets/atof/fprintf loop over the same
// rules as the core, kept compact. Knows nothing of the real core.
#include "bench/reference.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace bench {
namespace {

struct Set {
  int layer, color;
  const char* ltype;
};
const Set kSets[4] = {{1, 7, "CONTINUOUS"}, {2, 1, "DASHED"}, {3, 3, "HIDDEN"}, {4, 5, "DASHDOT"}};

struct P {
  double x, y, z;
};

void line_print(FILE* f, P s, P e, const Set& g) {
  std::fprintf(f,
               "LINE\r\n  8\r\n%d\r\n  6\r\n%s\r\n 62\r\n%d\r\n 10\r\n%f\r\n 20\r\n%f\r\n 30\r\n%f\r\n"
               " 11\r\n%f\r\n 21\r\n%f\r\n 31\r\n%f\r\n  0\r\n",
               g.layer, g.ltype, g.color, s.x, s.y, s.z, e.x, e.y, e.z);
}

void arc_print(FILE* f, const Set& g, P c, double r, double a0, double a1, int plane) {
  if (r < 0) {
    r = -r;
    a0 = 180.0 - a0;
    if (a0 < 0) a0 += 360.0;
    a1 = 180.0 - a1;
    if (a1 < 0) a1 += 360.0;
  }
  std::fprintf(f, "ARC\r\n  8\r\n%d\r\n  6\r\n%s\r\n 62\r\n%d\r\n 10\r\n%f\r\n 20\r\n%f\r\n 30\r\n%f\r\n 40\r\n%f\r\n",
               g.layer, g.ltype, g.color, c.x, c.y, c.z, r);
  if (plane == 18) std::fputs("210\r\n0.0\r\n220\r\n-1.0\r\n230\r\n0.0\r\n", f);
  if (plane == 19) std::fputs("210\r\n1.0\r\n220\r\n0.0\r\n230\r\n0.0\r\n", f);
  std::fprintf(f, " 50\r\n%f\r\n 51\r\n%f\r\n  0\r\n", a0, a1);
}

double* axis(P& p, int i) { return i == 0 ? &p.x : i == 1 ? &p.y : &p.z; }

}  // namespace

bool reference_convert(const char* nc_path, const char* dxf_path, const char* head) {
  FILE* in = std::fopen(nc_path, "r");
  if (!in) return false;
  FILE* out = std::fopen(dxf_path, "w");
  if (!out) {
    std::fclose(in);
    return false;
  }
  std::fputs(head, out);
  int motion = 0, incremental = 0, plane = 17;
  bool ok = true;
  P start{0, 0, 0}, end{0, 0, 0}, center{0, 0, 0};
  double radius = 0;
  char line[256];
  while (ok && std::fgets(line, 255, in)) {
    if (std::strchr("(/*\\%", line[0]) && line[0]) continue;
    int cx = 0, cy = 0, cz = 0, ci = 0, cj = 0, ck = 0, cr = 0;
    for (const char* p = line; *p && ok;) {
      const char c = *p++;
      if (!std::isupper(static_cast<unsigned char>(c))) continue;
      if (*p != '-' && *p != '.' && !std::isdigit(static_cast<unsigned char>(*p))) {
        ok = false;
        break;
      }
      char num[17];
      int n = 0;
      while (*p == '-' || *p == '.' || std::isdigit(static_cast<unsigned char>(*p))) {
        if (n == 16) {
          ok = false;
          break;
        }
        num[n++] = *p++;
      }
      num[n] = 0;
      double v = std::atof(num);
      if (!std::strchr(num, '.') && c != 'G') v /= 1000;
      switch (c) {
        case 'G':
          if (v <= 3) motion = static_cast<int>(v);
          if (v == 90) incremental = 0;
          if (v == 91) incremental = 1;
          if (v >= 17 && v <= 19) plane = static_cast<int>(v);
          break;
        case 'X': end.x = v, ++cx; break;
        case 'Y': end.y = v, ++cy; break;
        case 'Z': end.z = v, ++cz; break;
        case 'I': center.x = start.x + v, ++ci; break;
        case 'J': center.y = start.y + v, ++cj; break;
        case 'K': center.z = start.z + v, ++ck; break;
        case 'R': radius = v, ++cr; break;
      }
    }
    if (!ok || !(cx | cy | cz | ci | cj | ck | cr)) continue;
    if (incremental) {
      if (cx) end.x += start.x;
      if (cy) end.y += start.y;
      if (cz) end.z += start.z;
    }
    const bool ijk = ci | cj | ck;
    if (motion == 0 || motion == 1) {
      if (ijk || cr) ok = false;
      else line_print(out, start, end, kSets[motion]);
    } else if (motion == 2 || motion == 3) {
      if (ijk && cr) ok = false;
      // The plane's axis pair (a, b), G02's sense and the code whose angles change places.
      const int a = plane == 19 ? 1 : 0, b = plane == 17 ? 1 : 2;
      const int dir = (plane == 18) == (motion == 2) ? 1 : -1;
      bool draw = ok && (ijk || cr);
      if (draw && ijk) {
        radius = plane == 18 ? std::hypot(start.z - center.z, start.x - center.x)
                             : std::hypot(*axis(start, a) - *axis(center, a), *axis(start, b) - *axis(center, b));
        draw = radius != 0;
      } else if (draw) {
        const double x1 = *axis(start, a), y1 = *axis(start, b), x2 = *axis(end, a), y2 = *axis(end, b);
        double d = std::hypot(x1 - x2, y1 - y2);
        draw = radius != 0 && d != 0;
        if (draw) {
          if (d > 2 * std::fabs(radius)) d = 2 * std::fabs(radius);
          const double h = std::sqrt(radius * radius - d * d * 0.25);
          double s = dir < 0 ? 1.0 : -1.0;
          if (radius < 0) s = -s;
          *axis(center, a) = (x1 + x2) * 0.5 + h * s * ((y2 - y1) / d);
          *axis(center, b) = (y1 + y2) * 0.5 - h * s * ((x2 - x1) / d);
        }
      }
      if (draw) {
        auto angle = [&](P& p) {
          double v = (180.0 * std::acos(std::fmax(-1.0, std::fmin(1.0, (*axis(p, a) - *axis(center, a)) / radius)))) /
                     3.14159265358979;
          return (*axis(p, b) - *axis(center, b)) < 0 ? 360 - v : v;
        };
        double a0 = angle(start), a1 = angle(end);
        P c = center;
        if (plane == 18) c = P{center.x, center.z, -center.y};
        if (plane == 19) c = P{center.y, center.z, center.x};
        if ((plane == 18) == (motion == 3)) std::swap(a0, a1);
        arc_print(out, kSets[motion], c, radius, a0, a1, plane);
      }
    }
    if (!ok) break;
    start = end;
    center = end;
  }
  if (ok) std::fputs("ENDSEC\r\n  0\r\nEOF\r\n", out);
  std::fclose(in);
  std::fclose(out);
  return ok;
}

}  // namespace bench
