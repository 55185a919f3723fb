// The signature on the closing screen, "Q. Tolvan", written in one stroke
// of the pen: the T's bar with a small hook and its stem, "olvan" joined
// up, a loop after the n, a swing back under the whole name that turns up
// into the Q, round its bowl, and down for its tail into the dot, where the
// pen is pressed and lifts. The pen is wide on the downstrokes and fine on
// the upstrokes, and the ink is then reduced to whole white pixels on black,
// joined side to side, so the name is as crisp as everything round it and
// holds together when the window is scaled up.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/palette.h"
#include "tools/gen_atlas/pen.h"
#include "tools/gen_atlas/pieces.h"

namespace gen {

namespace {

// The path as it was written, upright, with its baseline at row 19; it is
// slanted and widened when it is laid out.
const Path kWriting = {
    // The T: a small hook into its bar, along the bar, back under its
    // right half, and down the stem.
    {38.6, 6.4}, {40.6, 3.8}, {45, 2.7}, {55, 2.4}, {65, 2.2}, {62.5, 3.8}, {57.5, 4.2}, {54.6, 7}, {53.2, 12},
    {52, 18},
    // The stem's foot turns into the o.
    {53.2, 20.5}, {57.6, 19}, {61, 13}, {64, 11.2}, {67, 12.6}, {66.8, 17}, {63.6, 20.2}, {60.6, 18.2},
    {61, 13.4}, {64.2, 11.5}, {68.2, 11.8},
    // The l: a loop up to the top and straight down.
    {72, 10.2}, {76, 5.8}, {78.5, 2.3}, {76.5, 1.5}, {74.3, 4.5}, {73.1, 11}, {72.7, 17.5}, {74.7, 20.4}, {77.7, 18},
    // The v.
    {79.5, 13.2}, {80.9, 11.3}, {82.1, 15}, {83.5, 20.2}, {85.5, 15}, {87.5, 11.4}, {89.9, 11.9},
    // The a: along the top to the bowl, round it, down its stem.
    {93.9, 11.7}, {97.5, 11.6}, {93.5, 12.5}, {91.7, 16.5}, {93.5, 20.2}, {96.5, 17.5}, {98.1, 11.4}, {97.5, 17.5},
    {98.9, 20.3}, {101.9, 18.4},
    // The n.
    {103.7, 13.2}, {104.7, 11.4}, {105.1, 15}, {104.7, 20.2}, {105.9, 15}, {108.3, 11.5}, {110.7, 12.6}, {111.3, 16},
    {111.3, 19}, {113.3, 20.5}, {116.5, 19},
    // A loop up after the n, and the swing back under the whole name...
    {121.5, 15.5}, {124, 14.8}, {123.5, 18.2}, {117.5, 22.6}, {99, 23.8}, {70, 23.6}, {40, 23}, {21, 22.4}, {11, 21.6},
    // ...that turns up into the Q, round its bowl, down across the swing
    // for its tail, and up into the dot, where the pen is pressed and lifts.
    {7.4, 18.6}, {7.2, 12.5}, {9.6, 6.5}, {14.6, 3}, {20.5, 2.2}, {25.2, 4.4}, {26.8, 10}, {25.2, 16.5},
    {22.4, 20.6}, {23.6, 23.4}, {26.6, 24.4}, {29.6, 23}, {31, 21.6}};

constexpr double kBaseline = 19;
constexpr double kSlant = 0.3;   // columns to the right per row up
constexpr double kWiden = 1.22;  // the hand is looser than the drawing
constexpr double kLeft = 6;

constexpr double kThin = 1.2;   // the pen's width on an upstroke, in pixels
constexpr double kThick = 3.2;  // and pressed down on a downstroke
constexpr double kDot = 3.4;    // the full press of the dot

}  // namespace

void DrawSignature(Bitmap& b, TRect r) {
  b.FillRect(r, kBlack);
  Path pen;
  for (const Pt& p : Curve(kWriting, 0.04))
    pen.push_back({r.Left + kLeft + kWiden * p.x + kSlant * (kBaseline - p.y), r.Top + p.y});

  // The length along the path, for where the pen touches down and lifts.
  std::vector<double> along(pen.size(), 0.0);
  for (std::size_t i = 1; i < pen.size(); ++i)
    along[i] = along[i - 1] + std::hypot(pen[i].x - pen[i - 1].x, pen[i].y - pen[i - 1].y);
  const double length = along.back();

  // The ink, at 8 x 8 points in every pixel.
  constexpr int kSub = 8;
  const int w = r.Width(), h = r.Height();
  std::vector<unsigned char> ink(static_cast<std::size_t>(w * kSub) * (h * kSub), 0);
  std::vector<bool> line(static_cast<std::size_t>(w) * h, false);
  for (std::size_t i = 0; i < pen.size(); ++i) {
    const Pt& p = pen[i];
    const std::size_t a = i > 0 ? i - 1 : i, c = i + 1 < pen.size() ? i + 1 : i;
    const double dx = pen[c].x - pen[a].x, dy = pen[c].y - pen[a].y;
    const double down = std::max(0.0, dy / std::max(std::hypot(dx, dy), 1e-9));
    double width = kThin + (kThick - kThin) * down;
    // The pen touches down lightly and is pressed at the very end, for
    // the dot.
    width *= 0.5 + 0.5 * std::min(1.0, along[i] / 5.0);
    if (length - along[i] < 1.2) width = kDot;
    const double rad = width / 2;
    const int px = static_cast<int>(std::floor(p.x)) - r.Left, py = static_cast<int>(std::floor(p.y)) - r.Top;
    if (px >= 0 && px < w && py >= 0 && py < h) line[static_cast<std::size_t>(py) * w + px] = true;
    const int sx0 = std::max(0, static_cast<int>(std::floor((p.x - r.Left - rad) * kSub)));
    const int sx1 = std::min(w * kSub - 1, static_cast<int>(std::ceil((p.x - r.Left + rad) * kSub)));
    const int sy0 = std::max(0, static_cast<int>(std::floor((p.y - r.Top - rad) * kSub)));
    const int sy1 = std::min(h * kSub - 1, static_cast<int>(std::ceil((p.y - r.Top + rad) * kSub)));
    for (int sy = sy0; sy <= sy1; ++sy)
      for (int sx = sx0; sx <= sx1; ++sx) {
        const double qx = r.Left + (sx + 0.5) / kSub, qy = r.Top + (sy + 0.5) / kSub;
        if (std::hypot(qx - p.x, qy - p.y) <= rad) ink[static_cast<std::size_t>(sy) * w * kSub + sx] = 1;
      }
  }
  // A pixel is white when the pen covered half of it, or when the pen's
  // middle passed through it, so the finest upstroke stays unbroken.
  std::vector<bool> white(static_cast<std::size_t>(w) * h, false);
  std::vector<int> covered(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * w + x;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx)
          covered[at] += ink[static_cast<std::size_t>(y * kSub + sy) * w * kSub + x * kSub + sx];
      white[at] = 2 * covered[at] >= kSub * kSub || line[at];
    }
  // Where two white pixels meet only by a corner, the one of the two
  // pixels beside both that the pen covered more is whitened too: a fine
  // upstroke then stays one line when the window is scaled up, not a row
  // of loose dots.
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && white[static_cast<std::size_t>(y) * w + x];
  };
  auto set = [&](int x, int y) { white[static_cast<std::size_t>(y) * w + x] = true; };
  auto cov = [&](int x, int y) { return covered[static_cast<std::size_t>(y) * w + x]; };
  for (int y = 0; y + 1 < h; ++y)
    for (int x = 0; x + 1 < w; ++x) {
      if (at(x, y) && at(x + 1, y + 1) && !at(x + 1, y) && !at(x, y + 1))
        cov(x + 1, y) >= cov(x, y + 1) ? set(x + 1, y) : set(x, y + 1);
      if (at(x + 1, y) && at(x, y + 1) && !at(x, y) && !at(x + 1, y + 1))
        cov(x, y) >= cov(x + 1, y + 1) ? set(x, y) : set(x + 1, y + 1);
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (at(x, y)) b.SetPixel(r.Left + x, r.Top + y, kWhite);
}

}  // namespace gen
