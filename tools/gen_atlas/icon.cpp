// The program's icon: a ball rising from a paddle towards a row of bricks,
// on the panel's dark blue. It is laid out on a 16 x 16 grid so that at its
// smallest size every edge falls on a pixel edge and stays sharp.
#include "tools/gen_atlas/atlas.h"
#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/palette.h"
#include "tools/gen_atlas/quantize.h"

namespace gen {

namespace {

// The sixteen colours of the small icons.
const std::vector<TColor> kIconPalette = {
    Rgb(0, 0, 0),       Rgb(8, 16, 56),     Rgb(20, 40, 110),   Rgb(40, 80, 190),
    Rgb(230, 36, 36),   Rgb(130, 14, 14),   Rgb(255, 216, 32),  Rgb(170, 120, 0),
    Rgb(48, 200, 64),   Rgb(16, 104, 32),   Rgb(255, 255, 255), Rgb(200, 204, 212),
    Rgb(140, 146, 156), Rgb(80, 86, 96),    Rgb(110, 170, 255), Rgb(255, 140, 30),
};

}  // namespace

Bitmap DrawIcon(int size) {
  const double s = size / 16.0;
  Bitmap b(size, size, kBlack);
  const TRect all{0, 0, size, size};
  // The ground: dark blue, a little lighter at the top, with a light rim.
  FillSdf(b, all, [=](double x, double y) { return SdRoundRect(x, y, 0, 0, size, size, 2.0 * s); },
          [=](double, double y) {
            // The small icons have sixteen colours: a flat ground, no bands.
            return size <= 32 ? Rgb(20, 40, 110) : Mix(Rgb(24, 48, 130), Rgb(6, 12, 44), y / size);
          });
  if (size >= 32)
    StrokeSdf(b, all, [=](double x, double y) { return SdRoundRect(x, y, 0, 0, size, size, 2.0 * s); }, s * 0.5,
              Rgb(90, 140, 240));
  // Three bricks.
  const TColor bricks[] = {Rgb(230, 36, 36), Rgb(255, 216, 32), Rgb(48, 200, 64)};
  for (int i = 0; i < 3; ++i) {
    const double x1 = (1 + 5 * i) * s, x2 = x1 + 4 * s, y1 = 2 * s, y2 = 5 * s;
    auto sdf = [=](double x, double y) { return SdRoundRect(x, y, x1, y1, x2, y2, size >= 32 ? 0.35 * s : 0.0); };
    const TColor c = bricks[i];
    FillSdf(b, all, sdf, [=](double, double y) { return y < y1 + s ? Shade(c, 1.3) : y > y2 - s ? Shade(c, 0.55) : c; });
  }
  // The ball, lit from the top left.
  const double bx = 9.5 * s, by = 8.5 * s, br = (size <= 16 ? 2.3 : 1.9) * s;
  FillSdf(b, all, [=](double x, double y) { return SdCircle(x, y, bx, by, br); }, [=](double x, double y) {
    const double d = std::hypot(x - (bx - br * 0.4), y - (by - br * 0.4)) / (br * 1.6);
    return Mix(Rgb(255, 255, 255), Rgb(140, 146, 156), d);
  });
  // The paddle.
  const double px1 = 3 * s, px2 = 13 * s, py1 = 12 * s, py2 = 14 * s;
  auto paddle = [=](double x, double y) { return SdRoundRect(x, y, px1, py1, px2, py2, s); };
  FillSdf(b, all, paddle, [=](double, double y) {
    return Ramp({Rgb(255, 255, 255), Rgb(200, 204, 212), Rgb(120, 126, 136)}, (y - py1) / (py2 - py1));
  });
  if (size >= 48) {
    // The paddle's flag, as on the paddle in the game.
    const double fx = px1 + 1.2 * s, fy = py1 + 0.4 * s, fh = (py2 - py1 - 0.8 * s) / 3;
    const TColor stripes[] = {Rgb(255, 255, 255), Rgb(40, 80, 190), Rgb(230, 36, 36)};
    for (int i = 0; i < 3; ++i)
      FillSdf(b, all, [=](double x, double y) {
        return std::max({fx - x, x - (fx + 1.6 * s), fy + i * fh - y, y - (fy + (i + 1) * fh)});
      }, stripes[i]);
  }
  return b;
}

IndexedImage DrawSmallIcon(int size) { return MapToPalette(DrawIcon(size), kIconPalette); }

Bitmap DrawMaskableIcon(int size) {
  // A home screen cuts a maskable icon to its own shape (a circle, a
  // squircle) anywhere outside the middle 80 %: the ground fills the whole
  // square, and the icon stands in the middle small enough that no mask
  // reaches its bricks.
  Bitmap b(size, size, kBlack);
  for (int y = 0; y < size; ++y) {
    const TColor ground = Mix(Rgb(24, 48, 130), Rgb(6, 12, 44), static_cast<double>(y) / size);
    for (int x = 0; x < size; ++x) b.SetPixel(x, y, ground);
  }
  const int inner = size * 5 / 8, at = (size - inner) / 2;
  const Bitmap icon = DrawIcon(inner);
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      // What lies outside the icon's rounded square is left to the ground.
      if (icon.Pixel(x, y) != kBlack) b.SetPixel(at + x, at + y, icon.Pixel(x, y));
    }
  }
  return b;
}

}  // namespace gen
