// The boss: a golden ball that spins about a tilted axis, a full turn over
// the 21 frames, so the animation loops without a jump.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/gen_atlas/atlas.h"
#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/palette.h"
#include "tools/gen_atlas/picture_areas.h"
#include "tools/gen_atlas/quantize.h"

namespace gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
  double x, y, z;
};
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalize(Vec v) {
  const double l = std::sqrt(Dot(v, v));
  return {v.x / l, v.y / l, v.z / l};
}

// The colour of the ball at view direction n (unit, z towards the viewer)
// when it has turned by theta.
TColor BallColour(Vec n, double theta) {
  constexpr double tilt = 0.42;  // the spin axis leans towards the viewer
  // Back into the ball's own frame: untilt, then unspin.
  const Vec u{n.x, n.y * std::cos(tilt) + n.z * std::sin(tilt), -n.y * std::sin(tilt) + n.z * std::cos(tilt)};
  const Vec p{u.x * std::cos(theta) - u.z * std::sin(theta), u.y, u.x * std::sin(theta) + u.z * std::cos(theta)};
  const double lat = std::asin(std::clamp(p.y, -1.0, 1.0));
  const double lon = std::atan2(p.x, p.z);

  const Vec light = Normalize({-0.55, 0.65, 0.6});
  const double diffuse = std::max(0.0, Dot(n, light));
  const Vec refl{2 * Dot(n, light) * n.x - light.x, 2 * Dot(n, light) * n.y - light.y,
                 2 * Dot(n, light) * n.z - light.z};
  const double glare = std::pow(std::max(0.0, refl.z), 18.0);
  const double rim = std::pow(1.0 - n.z, 3.0);

  // The eyes: two small blue domes above the slit, on the side that faces
  // the viewer at the first frame.
  for (double side : {-1.0, 1.0}) {
    const double elat = 0.72, elon = side * 0.42;
    const Vec e{std::cos(elat) * std::sin(elon), std::sin(elat), std::cos(elat) * std::cos(elon)};
    const double ang = std::acos(std::clamp(Dot(p, e), -1.0, 1.0));
    if (ang < 0.2) {
      const double t = ang / 0.2;
      if (t > 0.78) return Rgb(10, 16, 40);
      const double glint = std::pow(std::max(0.0, refl.z), 8.0);
      return Mix(Ramp({Rgb(150, 210, 255), Rgb(40, 110, 240), Rgb(10, 40, 140)}, t * 0.8 + (1 - diffuse) * 0.3),
                 kWhite, glint * 0.9);
    }
  }

  TColor c = Ramp({Rgb(40, 22, 0), Rgb(120, 72, 0), Rgb(200, 140, 10), Rgb(245, 200, 60), Rgb(255, 240, 170)},
                  0.12 + 0.88 * diffuse);
  // The slit: a dark groove round the middle, widest at the front like a
  // mouth, so the spin shows in it.
  const double half = 0.055 + 0.06 * std::max(0.0, std::cos(lon));
  const double slit = std::abs(lat + 0.08);
  if (slit < half) {
    c = Ramp({Rgb(10, 4, 0), Rgb(50, 26, 0)}, diffuse * (slit / half));
  } else if (slit < half + 0.05) {
    c = Shade(c, 1.25);  // the groove's lit lip
  }
  // Seams between the ball's plates, four round the spin axis.
  const double seam = std::abs(std::remainder(lon, kPi / 2)) * std::cos(lat);
  if (seam < 0.035 && std::abs(lat) < 1.2 && slit >= half) c = Shade(c, 0.72);
  c = Mix(c, kWhite, glare * 0.85);
  return Shade(c, 1.0 - 0.35 * rim);
}

}  // namespace

IndexedImage DrawBossStrip() {
  constexpr int ss = 4;
  Bitmap rgb(kBossFrameSize, kBossFrameSize * kBossFrameCount, kBlack);
  const double c = kBossFrameSize / 2.0, radius = 15.6;
  for (int f = 0; f < kBossFrameCount; ++f) {
    const double theta = 2 * kPi * f / kBossFrameCount;
    for (int y = 0; y < kBossFrameSize; ++y)
      for (int x = 0; x < kBossFrameSize; ++x) {
        double r = 0, g = 0, b = 0;
        for (int j = 0; j < ss; ++j)
          for (int i = 0; i < ss; ++i) {
            const double sx = (x + (i + 0.5) / ss - c) / radius;
            const double sy = (y + (j + 0.5) / ss - c) / radius;
            const double d2 = sx * sx + sy * sy;
            if (d2 > 1.0) continue;
            const TColor col = BallColour({sx, -sy, std::sqrt(1.0 - d2)}, theta);
            r += R(col);
            g += G(col);
            b += B(col);
          }
        const double n = ss * ss;
        rgb.SetPixel(x, y + f * kBossFrameSize, Rgb(int(std::lround(r / n)), int(std::lround(g / n)),
                                               int(std::lround(b / n))));
      }
  }
  return Quantize(rgb, 256);
}

}  // namespace gen
