#!/usr/bin/python3
"""Arcs read back by an independent DXF reader (ezdxf): every ARC, turned into
world coordinates with the arbitrary axis algorithm (ezdxf's OCS), must run
from the NC move's start to its end, clockwise for G02 and counter-clockwise
for G03 as seen from the plane's positive axis, with the intended sweep.

usage: arcs_geometry.py CONVERT_TOOL WORK_FOLDER
"""
import math
import random
import sys

from ezdxf.math import OCS, Vec3

from readback import convert_and_read

TOL = 1e-6
# Per plane: world axes of the pair (first, second), the third axis, and the
# sense of turning of G03 in the pair (+1: from the first axis to the second).
PLANES = {17: ("xyz", +1), 18: ("xzy", -1), 19: ("yzx", +1)}
NORMAL = {17: Vec3(0, 0, 1), 18: Vec3(0, 1, 0), 19: Vec3(1, 0, 0)}


def away_from_axis(angle_deg):
    """At least 5 degrees from 0 and 180, where acos loses its precision."""
    a = angle_deg % 180.0
    return 5.0 < a < 175.0


def world(plane, a, b, w):
    axes, _ = PLANES[plane]
    p = {}
    p[axes[0]], p[axes[1]], p[axes[2]] = a, b, w
    return Vec3(p["x"], p["y"], p["z"])


def make_cases(rng):
    cases = []
    for plane in (17, 18, 19):
        for code in (2, 3):
            for form in ("ijk", "r_short", "r_long"):
                made = 0
                while made < 25:
                    ca = round(rng.uniform(-20, 20), 6)
                    cb = round(rng.uniform(-20, 20), 6)
                    w = round(rng.uniform(-5, 5), 6)
                    r = round(rng.uniform(0.5, 5), 6)
                    if form == "r_short":
                        sweep = rng.uniform(20, 160)
                    elif form == "r_long":
                        sweep = rng.uniform(200, 340)
                    else:
                        sweep = rng.uniform(20, 340)
                    start = rng.uniform(0, 360)
                    sense = PLANES[plane][1] * (1 if code == 3 else -1)
                    end = start + sense * sweep
                    if not (away_from_axis(start) and away_from_axis(end)):
                        continue
                    sa = round(ca + r * math.cos(math.radians(start)), 9)
                    sb = round(cb + r * math.sin(math.radians(start)), 9)
                    ea = round(ca + r * math.cos(math.radians(end)), 9)
                    eb = round(cb + r * math.sin(math.radians(end)), 9)
                    cases.append(dict(plane=plane, code=code, form=form, center=(ca, cb), w=w, r=r, sweep=sweep,
                                      start=(sa, sb), end=(ea, eb)))
                    made += 1
    rng.shuffle(cases)
    return cases


def num(v):
    text = "%.9f" % v
    assert len(text) <= 16, text
    return text


def nc_program(cases):
    lines = ["G90"]
    for c in cases:
        plane = c["plane"]
        axes, _ = PLANES[plane]
        s = world(plane, c["start"][0], c["start"][1], c["w"])
        e = world(plane, c["end"][0], c["end"][1], c["w"])
        lines.append("G%d G00 X%s Y%s Z%s" % (plane, num(s.x), num(s.y), num(s.z)))
        words = "G0%d X%s Y%s Z%s" % (c["code"], num(e.x), num(e.y), num(e.z))
        if c["form"] == "ijk":
            offsets = {axes[0]: c["center"][0] - c["start"][0], axes[1]: c["center"][1] - c["start"][1]}
            for axis, letter in (("x", "I"), ("y", "J"), ("z", "K")):
                if axis in offsets:
                    words += " %s%s" % (letter, num(round(offsets[axis], 9)))
        else:
            words += " R%s" % num(c["r"] if c["form"] == "r_short" else -c["r"])
        lines.append(words)
    return "\r\n".join(lines) + "\r\n"


def check_arc(c, arc):
    plane = c["plane"]
    s_nc = world(plane, c["start"][0], c["start"][1], c["w"])
    e_nc = world(plane, c["end"][0], c["end"][1], c["w"])
    values = [arc.dxf.radius, arc.dxf.start_angle, arc.dxf.end_angle, *arc.dxf.center]
    if not all(math.isfinite(v) for v in values):
        return "not finite: %r" % values
    if arc.dxf.radius <= 0:
        return "radius %r" % arc.dxf.radius
    ocs = OCS(arc.dxf.extrusion)
    center = Vec3(arc.dxf.center)

    def at(angle_deg):
        t = math.radians(angle_deg)
        return ocs.to_wcs(Vec3(center.x + arc.dxf.radius * math.cos(t), center.y + arc.dxf.radius * math.sin(t),
                               center.z))

    first, last = at(arc.dxf.start_angle), at(arc.dxf.end_angle)
    # The ARC runs counter-clockwise about its extrusion; seen from the plane's
    # positive axis that is counter-clockwise when both point the same way.
    ccw_from_axis = Vec3(arc.dxf.extrusion).dot(NORMAL[plane]) > 0
    nc_ccw = c["code"] == 3
    if ccw_from_axis == nc_ccw:
        got_start, got_end = first, last
    else:
        got_start, got_end = last, first
    if not got_start.isclose(s_nc, abs_tol=TOL):
        return "start %r, NC %r" % (got_start, s_nc)
    if not got_end.isclose(e_nc, abs_tol=TOL):
        return "end %r, NC %r" % (got_end, e_nc)
    sweep = (arc.dxf.end_angle - arc.dxf.start_angle) % 360.0
    if abs(sweep - c["sweep"]) > 1e-4:
        return "sweep %.6f, intended %.6f" % (sweep, c["sweep"])
    if abs(arc.dxf.radius - c["r"]) > TOL:
        return "radius %.9f, intended %.9f" % (arc.dxf.radius, c["r"])
    want_center = world(plane, c["center"][0], c["center"][1], c["w"])
    if not ocs.to_wcs(center).isclose(want_center, abs_tol=TOL):
        return "centre %r, intended %r" % (ocs.to_wcs(center), want_center)
    return None


def main():
    cases = make_cases(random.Random(20261214))
    doc = convert_and_read(sys.argv[1], sys.argv[2], "arcs", nc_program(cases))
    if doc is None:
        return 1
    arcs = [e for e in doc.modelspace() if e.dxftype() == "ARC"]
    lines = [e for e in doc.modelspace() if e.dxftype() == "LINE"]
    if len(arcs) != len(cases) or len(lines) != len(cases):
        print("%d ARCs and %d LINEs for %d moves" % (len(arcs), len(lines), len(cases)))
        return 1
    failures = 0
    for c, arc in zip(cases, arcs):
        problem = check_arc(c, arc)
        if problem:
            failures += 1
            print("G%d G0%d %s: %s" % (c["plane"], c["code"], c["form"], problem))
    print("%d arcs checked, %d wrong" % (len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
