/*
 * Turns a few given points into dense point lists and measures how far a pixel lies from them.
 * Curve, Polyline and Arc each cut their shape into pieces by length and step, and Join strings
 * results together. DistanceTo then treats any such list as one connected line. The functions
 * share no state, and step must be above zero because the piece counts divide by it.
 */
#include "tools/gen_atlas/pen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gen {

namespace {

double Dist(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

Pt Lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The point at t of the centripetal Catmull-Rom piece from p1 to p2, in the
// Barry-Goldman form, with knots t0..t3 spaced by the square root of the
// distance between neighbours.
Pt CatmullRom(Pt p0, Pt p1, Pt p2, Pt p3, double u) {
  const double t0 = 0;
  // The floor of 1e-6 keeps neighbouring knots apart when two points coincide; without it the
  // divisions below would be 0/0. Distances of 4 and 9 give knots 0, 2 and 5.
  const double t1 = t0 + std::max(std::sqrt(Dist(p0, p1)), 1e-6);
  const double t2 = t1 + std::max(std::sqrt(Dist(p1, p2)), 1e-6);
  const double t3 = t2 + std::max(std::sqrt(Dist(p2, p3)), 1e-6);
  // Maps u from 0..1 onto t1..t2, the middle span, so u = 0 gives p1 and u = 1 gives p2.
  const double t = t1 + (t2 - t1) * u;
  const Pt a1 = Lerp(p0, p1, (t - t0) / (t1 - t0));
  const Pt a2 = Lerp(p1, p2, (t - t1) / (t2 - t1));
  const Pt a3 = Lerp(p2, p3, (t - t2) / (t3 - t2));
  const Pt b1 = Lerp(a1, a2, (t - t0) / (t2 - t0));
  const Pt b2 = Lerp(a2, a3, (t - t1) / (t3 - t1));
  return Lerp(b1, b2, (t - t1) / (t2 - t1));
}

}  // namespace

Path Curve(const Path& through, double step) {
  if (through.size() < 2) return through;
  // The ends get mirrored neighbours, so the curve leaves them heading for
  // the next point.
  Path p;
  // The first point reflected through itself away from the second: (1,1) followed by (3,2) gives
  // (-1,0).
  p.push_back({2 * through[0].x - through[1].x, 2 * through[0].y - through[1].y});
  p.insert(p.end(), through.begin(), through.end());
  const Pt last = through.back(), before = through[through.size() - 2];
  p.push_back({2 * last.x - before.x, 2 * last.y - before.y});
  Path out;
  for (std::size_t i = 1; i + 2 < p.size(); ++i) {
    // The curve is longer than the chord between its ends, so the count is raised by half: a chord
    // of 2 at step 0.5 makes 6 pieces. At least one piece is kept for coinciding points.
    const int n = std::max(1, static_cast<int>(std::ceil(Dist(p[i], p[i + 1]) * 1.5 / step)));
    // k stops short of n because the next piece begins with that same point; the very last point
    // is added after the loop.
    for (int k = 0; k < n; ++k) out.push_back(CatmullRom(p[i - 1], p[i], p[i + 1], p[i + 2], double(k) / n));
  }
  out.push_back(through.back());
  return out;
}

Path Polyline(const Path& corners, double step) {
  Path out;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const int n = std::max(1, static_cast<int>(std::ceil(Dist(corners[i], corners[i + 1]) / step)));
    for (int k = 0; k < n; ++k) out.push_back(Lerp(corners[i], corners[i + 1], double(k) / n));
  }
  // A single corner comes back as a single point, and an empty path stays empty.
  if (!corners.empty()) out.push_back(corners.back());
  return out;
}

Path Arc(double cx, double cy, double r, double a0, double a1, double step) {
  // Angle times radius is the arc's length: a quarter circle of radius 2 is about 3.14 long, so
  // step 0.5 gives 7 pieces and 8 points, both ends included.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) * r / step)));
  Path out;
  for (int k = 0; k <= n; ++k) {
    const double a = a0 + (a1 - a0) * k / n;
    out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return out;
}

// Points are not merged or checked: if b starts away from a's end, DistanceTo sees a straight run
// bridging the gap.
Path Join(Path a, const Path& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

double DistanceTo(const Path& p, double x, double y) {
  // A lone point has no segment for the loop to measure, so it counts as a dot. An empty path
  // yields infinity.
  if (p.size() == 1) return std::hypot(x - p[0].x, y - p[0].y);
  double best = std::numeric_limits<double>::infinity();  // squared
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
    const double len2 = dx * dx + dy * dy;
    // h is where the pixel's foot falls along the segment, held to 0..1 so that beyond an end the
    // end point counts. For (0,0) to (4,0) and the pixel (7,4), 1.75 becomes 1 and the distance is
    // 5. Repeated points have zero length and take h = 0.
    const double h = len2 > 0 ? std::clamp(((x - p[i].x) * dx + (y - p[i].y) * dy) / len2, 0.0, 1.0) : 0.0;
    const double ex = x - p[i].x - dx * h, ey = y - p[i].y - dy * h;
    best = std::min(best, ex * ex + ey * ey);
  }
  return std::sqrt(best);
}

}  // namespace gen
