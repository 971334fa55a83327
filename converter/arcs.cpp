// The arcs: the centre of a G02/G03 move from its I, J, K or its R, its radius and angles.
// Geometry only: knows no modal state, no NC text, no file and no window.
#include "converter/arcs.h"

#include <cmath>

#include "platform/windows.h"

double ArcRadius(int plane, point a, point b) {
  switch (plane) {
    case 17:
      return _hypot(a.x - b.x, a.y - b.y);
    case 18:
      return _hypot(a.z - b.z, a.x - b.x);
    case 19:
      return _hypot(a.y - b.y, a.z - b.z);
    default:
      return 0.0;
  }
}

// The centre of an arc of signed radius r through two points:
//
//        start ---- m ---- end       m: the chord's midpoint, d its length,
//                   |                u: the unit vector from start to end,
//                   h                h = sqrt(r^2 - d^2/4): the centre's distance
//                   |                from the chord, on the side s (left of the
//                 centre             walk for the short arc turning +1).
//
// centre = m + h * s * (uy, -ux). A chord longer than 2|r| is cut to 2|r|,
// which puts the centre on the midpoint.
point CircleCenter(circlepo c) {
  double d = _hypot(c.x1 - c.x2, c.y1 - c.y2);
  if (d > 2 * std::fabs(c.r)) d = 2 * std::fabs(c.r);
  const double mx = (c.x1 + c.x2) * 0.5;
  const double my = (c.y1 + c.y2) * 0.5;
  const double ux = (c.x2 - c.x1) / d;
  const double uy = (c.y2 - c.y1) / d;
  const double h = std::sqrt(c.r * c.r - d * d * 0.25);
  double s = c.dir < 0 ? 1.0 : -1.0;
  if (c.r < 0) s = -s;
  return point{mx + h * s * uy, my - h * s * ux, 0.0};
}

double Cheacoval(double v) {
  if (v > 1.0) return 1.0;
  if (v < -1.0) return -1.0;
  return v;
}

double Deg(double v) { return (180.0 * v) / 3.14159265358979; }

namespace conv {

namespace {

// Each plane: its axis pair (first, second), the sense of turning of G02 and
// G03 in that pair, and the code whose angles change places so that the
// ARC, drawn counter-clockwise about the plane's extrusion, runs from start
// to end.
struct PlaneRule {
  double point::*first;
  double point::*second;
  int dir_g02, dir_g03;
  int exchange_code;
};
constexpr PlaneRule kPlanes[3] = {
    {&point::x, &point::y, -1, +1, 2},  // G17: extrusion (0, 0, 1)
    {&point::x, &point::z, +1, -1, 3},  // G18: extrusion (0, -1, 0)
    {&point::y, &point::z, -1, +1, 2},  // G19: extrusion (1, 0, 0)
};

// Angle of p about c in the pair, counter-clockwise from the first axis, by
// the signed radius r: 0..360 degrees.
double angle_of(const PlaneRule& pr, point p, point c, double r) {
  double a = Deg(std::acos(Cheacoval((p.*pr.first - c.*pr.first) / r)));
  if ((p.*pr.second - c.*pr.second) < 0) a = 360 - a;
  return a;
}

}  // namespace

bool ArcConstruct(const ArcJob& job, point& center, arc& a) {
  if (job.plane < 17 || job.plane > 19) return false;
  const PlaneRule& pr = kPlanes[job.plane - 17];
  point c = job.center;

  if (job.ijk) {
    a.radius = ArcRadius(job.plane, job.start, job.center);
    if (a.radius == 0) return false;  // no circle: nothing to draw
  } else {
    a.radius = job.radius;
    const circlepo cp{job.start.*pr.first, job.start.*pr.second, job.end.*pr.first,
                      job.end.*pr.second,  job.radius,           job.code == 2 ? pr.dir_g02 : pr.dir_g03};
    // A zero radius or a zero chord places no centre. The chord's length is
    // zero exactly when both of its differences are (a NaN or an infinite
    // one gives no zero length either).
    if (cp.r == 0 || (cp.x1 - cp.x2 == 0 && cp.y1 - cp.y2 == 0)) return false;
    const point m = CircleCenter(cp);
    c.*pr.first = m.x;
    c.*pr.second = m.y;
  }

  a.start_deg = angle_of(pr, job.start, c, a.radius);
  a.end_deg = angle_of(pr, job.end, c, a.radius);

  // The centre in the object coordinate system of the plane's extrusion.
  if (job.plane == 18) c = point{c.x, c.z, -c.y};
  if (job.plane == 19) c = point{c.y, c.z, c.x};
  center = c;

  if (job.code == pr.exchange_code) {
    const double t = a.start_deg;
    a.start_deg = a.end_deg;
    a.end_deg = t;
  }
  return true;
}

}  // namespace conv
