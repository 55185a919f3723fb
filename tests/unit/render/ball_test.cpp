// The ball drawn from its rows, held against the general ellipse it stands
// for, pixel for pixel, with the changes it records.
#include "render/ball.h"

#include <gtest/gtest.h>

#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

struct PenAndBrush {
  const char* name;
  TColor pen;
  TColor brush;
  bool clear;
};
// Every pen and brush the game gives the ball and its erase, and a clear
// brush besides.
constexpr PenAndBrush kBallColours[] = {
    {"ball", 0xFFFFFF, 0xC0C0C0, false},
    {"erase", 0x000000, 0x000000, false},
    {"erase in the flash, over the emblem", 0xFFFFFF, 0x000000, false},
    {"clear brush", 0x0000FF, 0xC0C0C0, true},
};

TEST(Ball, BallIsTheEllipseOfItsBoxAtEveryPlace) {
  constexpr int W = 20, H = 14;
  for (const PenAndBrush& c : kBallColours) {
    SCOPED_TRACE(c.name);
    // Every place from wholly off the top-left to wholly off the
    // bottom-right, so every clipped row and column is taken too.
    for (int y = -kBallSize - 1; y <= H + 1; ++y) {
      for (int x = -kBallSize - 1; x <= W + 1; ++x) {
        Bitmap want = Patterned(W, H), got = Patterned(W, H);
        got.TrackChanges();
        TCanvas general(want), ball(got);
        for (TCanvas* canvas : {&general, &ball}) {
          canvas->Pen.Color = c.pen;
          canvas->Brush.SetColor(c.brush);
          if (c.clear) canvas->Brush.SetStyle(TBrushStyle::bsClear);
        }
        general.Ellipse(x, y, x + kBallSize, y + kBallSize);
        DrawBall(ball, x, y);
        ASSERT_EQ(FirstDifference(got, want), "") << "ball at (" << x << ", " << y << ")";
        const Bitmap before = Patterned(W, H);
        for (int py = 0; py < H; ++py) {
          for (int px = 0; px < W; ++px) {
            if (got.Pixel(px, py) == before.Pixel(px, py)) continue;
            ASSERT_TRUE(InAny(got.Changes().Rects(), px, py))
                << "ball at (" << x << ", " << y << "): pixel (" << px << ", " << py << ") changed unrecorded";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace qeb::test
