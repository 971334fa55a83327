#!/usr/bin/python3
"""Full circles read back by an independent DXF reader (ezdxf): each full circle
of the IJK form (the end on the start point, or on its ray) must come back as a
CIRCLE with its centre in world coordinates, its radius and its plane; the
quarter arc beside them stays an ARC.

usage: circles_readback.py CONVERT_TOOL WORK_FOLDER
"""
import sys

from ezdxf.math import OCS, Vec3

from readback import convert_and_read

TOL = 1e-9
NORMAL = {17: Vec3(0, 0, 1), 18: Vec3(0, 1, 0), 19: Vec3(1, 0, 0)}

# start point, block, intended centre (world) and radius
CIRCLES = [
    ((10, 2, 3), "G17 G02 I-10.", (0, 2, 3), 10),
    ((10, 2, 3), "G17 G03 I-6. J-8.", (4, -6, 3), 10),
    ((1, 7, 2), "G18 G02 I3. K4.", (4, 7, 6), 5),
    ((1, 7, 2), "G18 G03 K-2.5", (1, 7, -0.5), 2.5),
    ((4, 1, 1), "G19 G02 J-1.5 K2.", (4, -0.5, 3), 2.5),
    ((4, 1, 1), "G19 G03 J3.", (4, 4, 1), 3),
    ((10, 0, 0), "G17 G03 X25. I-10.", (0, 0, 0), 10),  # the end on the start's ray
]


def main():
    lines = ["G90"]
    for start, block, _, _ in CIRCLES:
        lines.append("G00 X%.3f Y%.3f Z%.3f" % start)
        lines.append(block)
    lines += ["G17 G00 X10. Y0 Z0", "G03 X0 Y10. I-10."]  # a quarter circle
    doc = convert_and_read(sys.argv[1], sys.argv[2], "circles", "\r\n".join(lines) + "\r\n")
    if doc is None:
        return 1
    circles = [e for e in doc.modelspace() if e.dxftype() == "CIRCLE"]
    arcs = [e for e in doc.modelspace() if e.dxftype() == "ARC"]
    failures = 0
    if len(circles) != len(CIRCLES) or len(arcs) != 1:
        print("%d CIRCLEs and %d ARCs, want %d and 1" % (len(circles), len(arcs), len(CIRCLES)))
        return 1
    for (start, block, centre, radius), c in zip(CIRCLES, circles):
        plane = int(block[1:3])
        got = OCS(c.dxf.extrusion).to_wcs(Vec3(c.dxf.center))
        problems = []
        if not Vec3(c.dxf.extrusion).normalize().cross(NORMAL[plane]).is_null:
            problems.append("extrusion %r" % (c.dxf.extrusion,))
        if not got.isclose(Vec3(centre), abs_tol=TOL):
            problems.append("centre %r, intended %r" % (got, Vec3(centre)))
        if abs(c.dxf.radius - radius) > TOL:
            problems.append("radius %r, intended %r" % (c.dxf.radius, radius))
        if problems:
            failures += 1
            print("%s: %s" % (block, "; ".join(problems)))
    arc = arcs[0]
    if (abs(arc.dxf.start_angle - 0) > TOL or abs(arc.dxf.end_angle - 90) > TOL
            or abs(arc.dxf.radius - 10) > TOL):
        failures += 1
        print("the quarter arc: %r..%r r%r" % (arc.dxf.start_angle, arc.dxf.end_angle, arc.dxf.radius))
    print("%d circles and 1 arc checked, %d wrong" % (len(CIRCLES), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
