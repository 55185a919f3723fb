// The program's icon: a ball rising from a paddle towards a row of bricks,
// on the panel's dark blue. It is laid out on a 16 x 16 grid so that at its
// smallest size every edge falls on a pixel edge and stays sharp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/gen_atlas/atlas.h"
#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/palette.h"
#include "tools/gen_atlas/quantize.h"

namespace gen {

namespace {

// The sixteen colours of the small icons; the first stands for the
// transparent corners.
const std::vector<TColor> kIconPalette = {
    Rgb(0, 0, 0),       Rgb(8, 16, 56),     Rgb(20, 40, 110),   Rgb(40, 80, 190),
    Rgb(230, 36, 36),   Rgb(130, 14, 14),   Rgb(255, 216, 32),  Rgb(170, 120, 0),
    Rgb(48, 200, 64),   Rgb(16, 104, 32),   Rgb(255, 255, 255), Rgb(200, 204, 212),
    Rgb(140, 146, 156), Rgb(80, 86, 96),    Rgb(110, 170, 255), Rgb(255, 140, 30),
};

// The icon's shapes on the 16 x 16 grid, for the pixel and the vector
// drawings alike.
constexpr double kCorner = 2.0;  // the rounded square's corners
constexpr TColor kGroundTop = Rgb(24, 48, 130), kGroundBottom = Rgb(6, 12, 44), kRim = Rgb(90, 140, 240);
constexpr TColor kBricks[] = {Rgb(230, 36, 36), Rgb(255, 216, 32), Rgb(48, 200, 64)};
constexpr double kBallX = 9.5, kBallY = 8.5;
constexpr TColor kBallLight = Rgb(255, 255, 255), kBallDark = Rgb(140, 146, 156);
constexpr double kPaddleLeft = 3, kPaddleRight = 13, kPaddleTop = 12, kPaddleBottom = 14;
constexpr TColor kPaddleShades[] = {Rgb(255, 255, 255), Rgb(200, 204, 212), Rgb(120, 126, 136)};
constexpr TColor kFlag[] = {Rgb(255, 255, 255), Rgb(40, 80, 190), Rgb(230, 36, 36)};

double BallRadius(int size) { return size <= 16 ? 2.3 : 1.9; }

}  // namespace

RgbaImage DrawIcon(int size) {
  const double s = size / 16.0;
  RgbaImage icon{Bitmap(size, size, kBlack), std::vector<unsigned char>(static_cast<std::size_t>(size) * size, 0)};
  Bitmap& b = icon.rgb;
  const TRect all{0, 0, size, size};
  auto square = [=](double x, double y) { return SdRoundRect(x, y, 0, 0, size, size, kCorner * s); };
  // The ground fills the whole square, dark blue, a little lighter at the
  // top, and the corners are cut away by the opacity alone, so the edge
  // blends with whatever the desktop shows behind the icon.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The small icons have sixteen colours: a flat ground, no bands.
      b.SetPixel(x, y, size <= 32 ? Rgb(20, 40, 110) : Mix(kGroundTop, kGroundBottom, (y + 0.5) / size));
      const double cover = std::clamp(0.5 - square(x + 0.5, y + 0.5), 0.0, 1.0);
      icon.alpha[static_cast<std::size_t>(y) * size + x] = static_cast<unsigned char>(std::lround(cover * 255));
    }
  if (size >= 32) StrokeSdf(b, all, square, s * 0.5, kRim);
  // Three bricks.
  for (int i = 0; i < 3; ++i) {
    const double x1 = (1 + 5 * i) * s, x2 = x1 + 4 * s, y1 = 2 * s, y2 = 5 * s;
    auto sdf = [=](double x, double y) { return SdRoundRect(x, y, x1, y1, x2, y2, size >= 32 ? 0.35 * s : 0.0); };
    const TColor c = kBricks[i];
    FillSdf(b, all, sdf, [=](double, double y) { return y < y1 + s ? Shade(c, 1.3) : y > y2 - s ? Shade(c, 0.55) : c; });
  }
  // The ball, lit from the top left.
  const double bx = kBallX * s, by = kBallY * s, br = BallRadius(size) * s;
  FillSdf(b, all, [=](double x, double y) { return SdCircle(x, y, bx, by, br); }, [=](double x, double y) {
    const double d = std::hypot(x - (bx - br * 0.4), y - (by - br * 0.4)) / (br * 1.6);
    return Mix(kBallLight, kBallDark, d);
  });
  // The paddle.
  const double px1 = kPaddleLeft * s, px2 = kPaddleRight * s, py1 = kPaddleTop * s, py2 = kPaddleBottom * s;
  auto paddle = [=](double x, double y) { return SdRoundRect(x, y, px1, py1, px2, py2, s); };
  FillSdf(b, all, paddle, [=](double, double y) {
    return Ramp({kPaddleShades[0], kPaddleShades[1], kPaddleShades[2]}, (y - py1) / (py2 - py1));
  });
  if (size >= 48) {
    // The paddle's flag, as on the paddle in the game.
    const double fx = px1 + 1.2 * s, fy = py1 + 0.4 * s, fh = (py2 - py1 - 0.8 * s) / 3;
    for (int i = 0; i < 3; ++i)
      FillSdf(b, all, [=](double x, double y) {
        return std::max({fx - x, x - (fx + 1.6 * s), fy + i * fh - y, y - (fy + (i + 1) * fh)});
      }, kFlag[i]);
  }
  // Fully transparent pixels carry no colour.
  for (std::size_t i = 0; i < icon.alpha.size(); ++i)
    if (icon.alpha[i] == 0) b.Pixels()[i] = kBlack;
  return icon;
}

IndexedImage DrawSmallIcon(int size) {
  const RgbaImage icon = DrawIcon(size);
  // Entry 0 is the transparent one; a pixel is opaque when the square
  // covers at least half of it, so the corners stay crisp.
  std::vector<TColor> opaque(kIconPalette.begin() + 1, kIconPalette.end());
  IndexedImage out = MapToPalette(icon.rgb, opaque);
  out.palette.insert(out.palette.begin(), kBlack);
  out.palette_alpha.assign(out.palette.size(), 255);
  out.palette_alpha[0] = 0;
  for (std::size_t i = 0; i < out.index.size(); ++i) out.index[i] = icon.alpha[i] < 128 ? 0 : out.index[i] + 1;
  return out;
}

namespace {

std::string Hex(TColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buf;
}

}  // namespace

std::string IconSvg() {
  std::string svg;
  auto add = [&](const std::string& line) { svg += line + "\n"; };
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
  };
  add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 16 16\">");
  add("  <title>QEB Tolvan</title>");
  add("  <defs>");
  add("    <linearGradient id=\"ground\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">");
  add("      <stop offset=\"0\" stop-color=\"" + Hex(kGroundTop) + "\"/><stop offset=\"1\" stop-color=\"" +
      Hex(kGroundBottom) + "\"/>");
  add("    </linearGradient>");
  for (int i = 0; i < 3; ++i) {
    // Lit along the top, shaded along the bottom, in bands a third high.
    const TColor c = kBricks[i];
    add("    <linearGradient id=\"brick" + std::to_string(i) + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">");
    add("      <stop offset=\"0\" stop-color=\"" + Hex(Shade(c, 1.3)) + "\"/><stop offset=\"0.3333\" stop-color=\"" +
        Hex(Shade(c, 1.3)) + "\"/><stop offset=\"0.3333\" stop-color=\"" + Hex(c) +
        "\"/><stop offset=\"0.6667\" stop-color=\"" + Hex(c) + "\"/><stop offset=\"0.6667\" stop-color=\"" +
        Hex(Shade(c, 0.55)) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(Shade(c, 0.55)) + "\"/>");
    add("    </linearGradient>");
  }
  const double br = BallRadius(256);
  add("    <radialGradient id=\"ball\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(kBallX - br * 0.4) + "\" cy=\"" +
      num(kBallY - br * 0.4) + "\" r=\"" + num(br * 1.6) + "\">");
  add("      <stop offset=\"0\" stop-color=\"" + Hex(kBallLight) + "\"/><stop offset=\"1\" stop-color=\"" +
      Hex(kBallDark) + "\"/>");
  add("    </radialGradient>");
  add("    <linearGradient id=\"paddle\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">");
  add("      <stop offset=\"0\" stop-color=\"" + Hex(kPaddleShades[0]) + "\"/><stop offset=\"0.5\" stop-color=\"" +
      Hex(kPaddleShades[1]) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(kPaddleShades[2]) + "\"/>");
  add("    </linearGradient>");
  add("  </defs>");
  add("  <rect width=\"16\" height=\"16\" rx=\"" + num(kCorner) + "\" fill=\"url(#ground)\"/>");
  add("  <rect x=\"0.25\" y=\"0.25\" width=\"15.5\" height=\"15.5\" rx=\"" + num(kCorner - 0.25) +
      "\" fill=\"none\" stroke=\"" + Hex(kRim) + "\" stroke-width=\"0.5\"/>");
  for (int i = 0; i < 3; ++i)
    add("  <rect x=\"" + num(1 + 5 * i) + "\" y=\"2\" width=\"4\" height=\"3\" rx=\"0.35\" fill=\"url(#brick" +
        std::to_string(i) + ")\"/>");
  add("  <circle cx=\"" + num(kBallX) + "\" cy=\"" + num(kBallY) + "\" r=\"" + num(br) + "\" fill=\"url(#ball)\"/>");
  add("  <rect x=\"" + num(kPaddleLeft) + "\" y=\"" + num(kPaddleTop) + "\" width=\"" + num(kPaddleRight - kPaddleLeft) +
      "\" height=\"" + num(kPaddleBottom - kPaddleTop) + "\" rx=\"1\" fill=\"url(#paddle)\"/>");
  const double fh = (kPaddleBottom - kPaddleTop - 0.8) / 3;
  for (int i = 0; i < 3; ++i)
    add("  <rect x=\"" + num(kPaddleLeft + 1.2) + "\" y=\"" + num(kPaddleTop + 0.4 + i * fh) +
        "\" width=\"1.6\" height=\"" + num(fh) + "\" fill=\"" + Hex(kFlag[i]) + "\"/>");
  add("</svg>");
  return svg;
}

}  // namespace gen
