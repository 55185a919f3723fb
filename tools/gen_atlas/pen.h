#pragma once
// Paths for the pictures drawn as pen strokes (the signature, the emblems):
// smooth curves through a designer's points, arcs and straight runs, all
// flattened into closely spaced points that a pen then follows.
#include <vector>

namespace gen {

struct Pt {
  double x = 0;
  double y = 0;
};

using Path = std::vector<Pt>;

// A smooth curve through every point in turn (a centripetal Catmull-Rom
// spline, which never loops or overshoots between close points), with its
// points about step apart.
Path Curve(const Path& through, double step = 0.05);
// Straight runs from point to point, sharp at the corners.
Path Polyline(const Path& corners, double step = 0.05);
// An arc of the circle round (cx, cy) from angle a0 to a1 (radians, y down,
// so positive angles turn clockwise on screen).
Path Arc(double cx, double cy, double r, double a0, double a1, double step = 0.05);
// b appended to a, for a stroke made of several pieces in one.
Path Join(Path a, const Path& b);

// The distance from (x, y) to the path's line, in pixels.
double DistanceTo(const Path& p, double x, double y);

}  // namespace gen
