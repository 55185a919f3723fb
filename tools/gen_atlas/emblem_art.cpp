// The zodiac emblems at the middle of the board: each sign drawn as strokes
// of one weight inside a raised ring, grey on black, lit from the top left
// like the rest of the atlas. The strokes are three pixels wide and their
// straight runs lie on whole pixels, so they stay crisp; the light stays low
// so the emblem keeps behind the ball and the bricks.
//
// The game erases the old ball with a black disc after it has repaired the
// emblem, so everything between the strokes and the ring is pure black: the
// disc then only ever shows where the ball has just crossed a stroke. The
// ring keeps 5 pixels in from the left, top and right edges and 4 from the
// bottom, where the last disc of a ball leaving the emblem can fall, so no
// bite of it stays in the ring.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/palette.h"
#include "tools/gen_atlas/pen.h"
#include "tools/gen_atlas/pieces.h"

namespace gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The medallion's middle in the emblem. Half a pixel right of the
// rectangle's middle: the emblem's rectangle sits a pixel left of the
// board's middle, and here the strokes' middles fall on pixel centres.
constexpr double kCx = 25.5, kCy = 23.5;
constexpr double kRim = 18.0;     // the rim's outer edge
constexpr double kRimWide = 2.0;  // the raised rim
constexpr double kHalfStroke = 1.5;

// Light comes from the top left.
constexpr double kLightX = -0.6, kLightY = -0.8;

constexpr TColor kGroove = Rgb(6, 6, 7);

using Glyph = std::vector<Path>;

Path Mirror(Path p) {
  for (Pt& q : p) q.x = -q.x;
  return p;
}

Path Turn(Path p) {  // half a turn round the middle
  for (Pt& q : p) q = {-q.x, -q.y};
  return p;
}

// The signs are designed on a grid of 24 pixels and drawn at a scale of
// their own, the largest that keeps some black between them and the
// ring.
struct Design {
  double k = 1.0;

  Pt Scaled(Pt p) const { return {p.x * k, p.y * k}; }
  // Straight runs keep to whole pixels, so their strokes stay crisp.
  Pt Snapped(Pt p) const { return {std::round(p.x * k), std::round(p.y * k)}; }

  Path Curve(const Path& through) const {
    Path p;
    for (const Pt& q : through) p.push_back(Scaled(q));
    return gen::Curve(p, 0.25);
  }

  Path Polyline(const Path& corners) const {
    Path p;
    for (const Pt& q : corners) p.push_back(Snapped(q));
    return gen::Polyline(p, 0.25);
  }

  Path Line(Pt a, Pt b) const { return Polyline({a, b}); }

  // Slanting runs, sharp at the corners, not held to whole pixels.
  Path Zigzag(const Path& corners) const {
    Path p;
    for (const Pt& q : corners) p.push_back(Scaled(q));
    return gen::Polyline(p, 0.25);
  }

  Path Circle(double cx, double cy, double r, double from = 0) const {
    return gen::Arc(cx * k, cy * k, r * k, from, from + 2 * kPi, 0.25);
  }

  Path Arc(double cx, double cy, double r, double a0, double a1) const {
    return gen::Arc(cx * k, cy * k, r * k, a0, a1, 0.25);
  }

  Glyph Draw(Sign s) const;
};

// The signs, with the medallion's middle at (0, 0) and y downwards. Each
// is a few strokes the way a hand would draw it.
Glyph Design::Draw(Sign s) const {
  switch (s) {
    case Sign::Aries: {
      const Path horn = Join(Curve({{-8, -2}, {-11, -7}, {-9, -11}, {-5, -11}, {-2, -7}, {0, -1}}),
                             Line({0, -1}, {0, 11}));
      return {horn, Mirror(horn)};
    }
    case Sign::Taurus:
      return {Circle(0, 5, 6.5), Arc(0, -9, 9, -0.25, kPi + 0.25)};
    case Sign::Gemini:
      return {Curve({{-11, -11}, {0, -9}, {11, -11}}), Curve({{-11, 11}, {0, 9}, {11, 11}}),
              Line({-5, -9}, {-5, 9}), Line({5, -9}, {5, 9})};
    case Sign::Cancer: {
      const Path half = Join(Circle(-6.5, -4, 4, -kPi / 2), Curve({{-6.5, -8}, {0, -9.5}, {6, -9}, {11, -5.5}}));
      return {half, Turn(half)};
    }
    case Sign::Leo:
      return {Circle(-6, 6, 3.8),
              Curve({{-3, 3.5}, {-4.5, -3}, {-2, -9.5}, {4, -11}, {8.5, -6}, {6.5, 2}, {5, 8}, {7.5, 11.5},
                     {11, 9.5}})};
    case Sign::Virgo:
      return {Curve({{-12, -7}, {-10, -9}, {-9, -6}, {-9, 0}, {-9, 10}}),
              Curve({{-9, -4}, {-6.5, -8.5}, {-4, -7}, {-4, -3}, {-4, 3}, {-4, 10}}),
              Curve({{-4, -4}, {-1.5, -8.5}, {1, -7}, {1, -3}, {1, 3}, {2.5, 7.5}, {6, 8}, {8.5, 4}, {8, -0.5},
                     {5.5, -1.5}, {3.5, 1.5}, {2, 7}, {0, 12.5}})};
    case Sign::Libra:
      return {Line({-12, 9}, {12, 9}),
              Join(Join(Line({-12, 3}, {-5, 3}), Curve({{-5, 3}, {-7.5, -2}, {-5, -6.5}, {0, -8.5}, {5, -6.5},
                                                         {7.5, -2}, {5, 3}})),
                   Line({5, 3}, {12, 3}))};
    case Sign::Scorpio:
      return {Curve({{-12, -7}, {-10, -9}, {-9, -6}, {-9, 0}, {-9, 10}}),
              Curve({{-9, -4}, {-6.5, -8.5}, {-4, -7}, {-4, -3}, {-4, 3}, {-4, 10}}),
              Curve({{-4, -4}, {-1.5, -8.5}, {1, -7}, {1, -3}, {1, 4}, {2, 8.5}, {5, 10.5}, {9, 9.5}, {12, 6}}),
              Polyline({{8, 6}, {12, 6}, {12, 10}})};
    case Sign::Sagittarius:
      return {Line({-10, 10}, {10, -10}), Polyline({{1, -10}, {10, -10}, {10, -1}}),
              Line({-8, -1}, {-1, 6})};
    case Sign::Capricorn:
      return {Curve({{-12, -6}, {-9.5, -9}, {-7.5, -6.5}, {-7, 0}, {-7, 4}}),
              Curve({{-7, -4.5}, {-4.5, -9}, {-1.5, -9.5}, {0.5, -5}, {1, 2}, {0.5, 9}, {-1, 11.5}, {-4, 12.5}}),
              Circle(5.5, 5, 4.5)};
    case Sign::Aquarius: {
      return {Zigzag({{-12, -3}, {-8, -7}, {-4, -3}, {0, -7}, {4, -3}, {8, -7}, {12, -3}}),
              Zigzag({{-12, 5}, {-8, 1}, {-4, 5}, {0, 1}, {4, 5}, {8, 1}, {12, 5}})};
    }
    case Sign::Pisces: {
      const Path arc = Curve({{-10, -11}, {-5.5, -6}, {-4, 0}, {-5.5, 6}, {-10, 11}});
      return {arc, Mirror(arc), Line({-9, 0}, {9, 0})};
    }
  }
  return {};
}

// The sign's strokes moved so their extent is centred on the medallion's
// middle, by whole pixels so straight strokes stay on pixel centres.
Glyph Centred(Glyph g) {
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;
  for (const Path& p : g)
    for (const Pt& q : p) {
      x1 = std::min(x1, q.x);
      y1 = std::min(y1, q.y);
      x2 = std::max(x2, q.x);
      y2 = std::max(y2, q.y);
    }
  const double dx = std::round(-(x1 + x2) / 2), dy = std::round(-(y1 + y2) / 2);
  for (Path& p : g)
    for (Pt& q : p) q = {q.x + dx, q.y + dy};
  return g;
}

double Reach(const Glyph& g) {
  double r = 0;
  for (const Path& p : g)
    for (const Pt& q : p) r = std::max(r, std::hypot(q.x, q.y));
  return r;
}

// The sign at the largest scale, up to the design's own, whose strokes end
// half a pixel short of the ring's inner slope.
Glyph Fitted(Sign sign) {
  constexpr double kRoom = kRim - kRimWide - 1 - 0.5 - kHalfStroke;
  const double r = Reach(Centred(Design{}.Draw(sign)));
  Glyph g = Centred(Design{std::min(1.0, kRoom / r)}.Draw(sign));
  // Snapping and centring by whole pixels can push a point out a little.
  for (double k = std::min(1.0, kRoom / r); Reach(g) > kRoom + 0.3; k -= 0.02) g = Centred(Design{k}.Draw(sign));
  return g;
}

double GlyphDistance(const Glyph& g, double x, double y) {
  double d = std::numeric_limits<double>::infinity();
  for (const Path& p : g) d = std::min(d, DistanceTo(p, x, y));
  return d - kHalfStroke;
}

}  // namespace

void DrawEmblem(Bitmap& b, TRect r, Sign sign) {
  b.FillRect(r, kBlack);
  const Glyph glyph = Fitted(sign);
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      // Pixel centres, relative to the medallion's middle.
      const double px = x + 0.5 - kCx, py = y + 0.5 - kCy;
      const double d = std::hypot(px, py);
      if (d > kRim + 0.5) continue;
      const double ux = d > 0 ? px / d : 0, uy = d > 0 ? py / d : 0;
      const double facing = ux * kLightX + uy * kLightY;  // 1 where the rim faces the light
      TColor c;
      // The bands' edges stand a tenth of a pixel off whole distances, so
      // the pixels straight above, below and beside the middle fall in the
      // same band as their neighbours and the ring shows no notch there.
      if (d > kRim - kRimWide + 0.1) {
        // The rim: its outer slope lit on the top left.
        c = Mix(Rgb(44, 45, 50), facing > 0 ? Rgb(112, 114, 120) : Rgb(26, 26, 30), std::abs(facing));
      } else if (d > kRim - kRimWide - 0.9) {
        // Its inner slope, lit from the other side.
        c = Mix(Rgb(30, 31, 35), facing < 0 ? Rgb(62, 63, 68) : kGroove, std::abs(facing));
      } else {
        // Black between the strokes, so the ball's erase leaves nothing.
        c = kBlack;
        const double g = GlyphDistance(glyph, px, py);
        const double cover = std::clamp(0.5 - g, 0.0, 1.0);
        if (cover > 0.0) {
          // The stroke's slope: its edge facing the light is lit, the far
          // edge dark, the crest between.
          const double gx = GlyphDistance(glyph, px + 0.5, py) - GlyphDistance(glyph, px - 0.5, py);
          const double gy = GlyphDistance(glyph, px, py + 0.5) - GlyphDistance(glyph, px, py - 0.5);
          const double lit = std::clamp(gx * kLightX + gy * kLightY, -1.0, 1.0);
          const double height = std::clamp((py + 12.0) / 24.0, 0.0, 1.0);  // a touch darker downwards
          const TColor mid = Mix(Rgb(118, 120, 126), Rgb(96, 98, 104), height);
          const TColor ink = lit >= 0 ? Mix(mid, Rgb(160, 162, 168), lit) : Mix(mid, Rgb(60, 61, 66), -lit);
          c = Mix(c, ink, cover);
        }
      }
      // The rim's outer edge, softened by a part of a pixel.
      const double edge = std::clamp(kRim + 0.5 - d, 0.0, 1.0);
      b.SetPixel(r.Left + x, r.Top + y, Mix(kBlack, c, edge));
    }
}

}  // namespace gen
