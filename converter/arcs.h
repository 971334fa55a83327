// The arcs: centre, radius and angles of a G02/G03 move in its plane's object coordinates.
// Geometry only: knows no modal state, no NC text, no file and no window.
#pragma once
#include "converter/core.h"

namespace conv {

// One circular move: everything the ARC is constructed from.
struct ArcJob {
  int code;          // 2 (G02) or 3 (G03)
  int plane;         // 17, 18 or 19
  bool ijk;          // IJK form; else R form
  point start, end;  // startpo, endpo
  point center;      // centerpo: the start plus the block's I, J, K offsets
  double radius;     // the R value (R form)
};

// The ARC of a job: the centre in the plane's object coordinate system and
// the arc record. Angles run counter-clockwise about the plane's extrusion
// (17: (0,0,1), 18: (0,-1,0), 19: (1,0,0)). False when there is no circle to
// draw (a zero IJK radius, or in the R form a zero R or a zero chord);
// a.radius then still holds the IJK radius or the R value.
bool ArcConstruct(const ArcJob& job, point& center, arc& a);

}  // namespace conv

// The input of CircleCenter: start and end in the plane's axis pair, the
// signed radius and the sense of turning (+1 counter-clockwise from the
// pair's first axis toward its second, -1 clockwise).
struct circlepo {
  double x1, y1, x2, y2, r;
  int dir;
};

// Distance of a from b in the plane's axis pair; 0.0 for another plane.
double ArcRadius(int plane, point a, point b);
// The centre in the axis pair: x first coordinate, y second; z means nothing.
point CircleCenter(circlepo c);
// v clamped to -1..1 (a NaN passes).
double Cheacoval(double v);
// Radians to degrees, with the divisor 3.14159265358979.
double Deg(double v);
