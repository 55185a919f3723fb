// What the drawing records as changed, and the shortcuts that rely on it:
// the ball drawn from its rows, the rectangle drawn within a clip, and the
// paddle strip mended instead of cleared whole. Each shortcut is held
// against the general drawing it stands for, pixel for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/ball.h"
#include "render/canvas.h"
#include "render/window.h"
#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

// A background in which no two neighbours match and no pixel is a colour
// the game draws with, so a write of the wrong colour, or a write that was
// skipped, always shows.
Bitmap Patterned(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Pixels()[static_cast<std::size_t>(y) * w + x] = PatternPixel(x, y);
  return b;
}

bool InAny(const std::vector<TRect>& rects, int x, int y) {
  for (const TRect& r : rects)
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
  return false;
}

// The first pixel where a and b differ, as text; empty when none.
std::string FirstDifference(const Bitmap& a, const Bitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + Hex(a.Pixel(x, y)) + " against " +
               Hex(b.Pixel(x, y));
  return "";
}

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

TEST(RenderChanges, BallIsTheEllipseOfItsBoxAtEveryPlace) {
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

struct Drawing {
  const char* name;
  std::function<void(TCanvas&)> draw;
};

// Calls of every kind, inside the surface and across its edges.
std::vector<Drawing> Drawings(const Bitmap& atlas) {
  auto colours = [](TCanvas& c) {
    c.Pen.Color = 0x0000FF;
    c.Brush.SetColor(0xFF8000);
  };
  return {
      {"FillRect", [](TCanvas& c) { c.Surface().FillRect({3, 2, 11, 6}, 0x00FF00); }},
      {"FillRect across the edge", [](TCanvas& c) { c.Surface().FillRect({-4, 9, 5, 40}, 0x00FF00); }},
      {"Fill", [](TCanvas& c) { c.Surface().Fill(0x000080); }},
      {"SetPixel", [](TCanvas& c) { c.Surface().SetPixel(7, 7, 0xFFFFFF); }},
      {"Rectangle", [&](TCanvas& c) { colours(c); c.Rectangle(2, 3, 12, 10); }},
      {"Rectangle across the edges", [&](TCanvas& c) { colours(c); c.Rectangle(-3, -2, 30, 6); }},
      {"Rectangle, clear brush", [&](TCanvas& c) {
         colours(c);
         c.Brush.SetStyle(TBrushStyle::bsClear);
         c.Rectangle(1, 1, 9, 12);
       }},
      {"RectangleWithin", [&](TCanvas& c) { colours(c); c.RectangleWithin(1, 2, 19, 12, {4, 0, 8, 7}); }},
      {"Ellipse", [&](TCanvas& c) { colours(c); c.Ellipse(2, 2, 14, 11); }},
      {"LineTo", [](TCanvas& c) {
         c.Pen.Color = 0xFFFF00;
         c.MoveTo(-2, 1);
         c.LineTo(17, 12);
       }},
      {"TextOut", [](TCanvas& c) {
         c.Brush.SetStyle(TBrushStyle::bsClear);
         c.Font.Color = 0xFFFFFF;
         c.TextOut(-3, 1, "Wg");
       }},
      {"TextOut, solid brush", [](TCanvas& c) {
         c.Brush.SetColor(0x000000);
         c.TextOut(2, 4, "ab");
       }},
      {"CopyRect", [&](TCanvas& c) { c.CopyRect({-2, 3, 10, 9}, atlas, {0, 0, 12, 6}); }},
      {"DrawBall", [&](TCanvas& c) {
         colours(c);
         DrawBall(c, 13, 9);
       }},
  };
}

TEST(RenderChanges, EveryChangedPixelIsRecordedAndARepeatRecordsNothing) {
  constexpr int W = 18, H = 14;
  const TRect watch{5, 4, 16, 9};
  Bitmap atlas(12, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) atlas.SetPixel(x, y, 0x010101u * static_cast<TColor>(x + 16 * y));
  for (const Drawing& d : Drawings(atlas)) {
    SCOPED_TRACE(d.name);
    const Bitmap before = Patterned(W, H);
    Bitmap b = before;
    b.TrackChanges(watch);
    TCanvas canvas(b);
    d.draw(canvas);
    int changed = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (b.Pixel(x, y) == before.Pixel(x, y)) continue;
        ++changed;
        EXPECT_TRUE(InAny(b.Changes().Rects(), x, y)) << "(" << x << ", " << y << ") unrecorded";
        const bool watched = x >= watch.Left && x < watch.Right && y >= watch.Top && y < watch.Bottom;
        if (watched) {
          EXPECT_TRUE(InAny(b.WatchedChanges().Rects(), x, y)) << "(" << x << ", " << y << ") unwatched";
        }
      }
    }
    EXPECT_GT(changed, 0) << "the case draws nothing";
    for (const TRect& r : b.WatchedChanges().Rects()) {
      EXPECT_TRUE(r.Left >= watch.Left && r.Top >= watch.Top && r.Right <= watch.Right && r.Bottom <= watch.Bottom);
    }
    // The same call again writes only what is already there.
    b.Changes().Clear();
    b.WatchedChanges().Clear();
    TCanvas again(b);
    d.draw(again);
    EXPECT_TRUE(b.Changes().Empty());
    EXPECT_TRUE(b.WatchedChanges().Empty());
  }
}

TEST(RenderChanges, RectangleWithinDrawsExactlyTheRectanglesPixelsInTheClip) {
  struct Case {
    int x1, y1, x2, y2;
    TRect clip;
    bool clear;
  };
  const Case cases[] = {
      {1, 1, 15, 10, {0, 0, 16, 12}, false},     // the clip holds it all
      {1, 1, 15, 10, {4, 3, 9, 6}, false},       // inside only
      {1, 1, 15, 10, {0, 0, 3, 12}, false},      // the left border and a little inside
      {1, 1, 15, 10, {10, 8, 20, 20}, false},    // the bottom-right corner, past the surface
      {-2, 4, 20, 9, {-5, -5, 30, 30}, false},   // across the surface, clipped by it
      {1, 1, 15, 10, {3, 0, 12, 4}, true},       // clear brush: the border only
      {15, 10, 1, 1, {2, 2, 14, 5}, false},      // corners given the other way round
      {1, 1, 15, 10, {6, 6, 6, 9}, false},       // an empty clip: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Rectangle(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2
                                    << ") within " << c.clip.Left << "," << c.clip.Top << "," << c.clip.Right << ","
                                    << c.clip.Bottom);
    const Bitmap background = Patterned(16, 12);
    Bitmap whole = background, within = background;
    TCanvas a(whole), b(within);
    for (TCanvas* canvas : {&a, &b}) {
      canvas->Pen.Color = 0xFFFFFF;
      canvas->Brush.SetColor(0x000000);
      if (c.clear) canvas->Brush.SetStyle(TBrushStyle::bsClear);
    }
    a.Rectangle(c.x1, c.y1, c.x2, c.y2);
    b.RectangleWithin(c.x1, c.y1, c.x2, c.y2, c.clip);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inClip = x >= c.clip.Left && x < c.clip.Right && y >= c.clip.Top && y < c.clip.Bottom;
        const TColor want = inClip ? whole.Pixel(x, y) : background.Pixel(x, y);
        ASSERT_EQ(Hex(within.Pixel(x, y)), Hex(want)) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(RenderChanges, DamageListStaysShortCoversAllAndKeepsFarChangesApart) {
  DamageList list;
  list.Add({10, 10, 18, 18});
  list.Add({150, 180, 190, 191});
  list.Add({12, 12, 16, 16});  // inside the first
  list.Add({10, 10, 10, 20});  // empty
  EXPECT_EQ(list.Rects(), (std::vector<TRect>{{10, 10, 18, 18}, {150, 180, 190, 191}}));

  // Scattered pixels beyond what the list holds are all still covered.
  std::vector<TRect> added;
  for (int i = 0; i < 200; ++i) {
    const int x = (i * 37) % 220, y = (i * 53) % 255;
    added.push_back({x, y, x + 1 + i % 5, y + 1 + i % 3});
    list.Add(added.back());
  }
  EXPECT_LE(list.Rects().size(), DamageList::kMaxRects);
  for (const TRect& r : added)
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) ASSERT_TRUE(InAny(list.Rects(), x, y)) << x << ", " << y;
}

// The strip the paddle runs in is only mended each frame; whatever crossed
// it since must still be gone, as after a clear of the whole strip.
class PaddleStripTest : public PatternFixture {
 protected:
  void SetUp() override {
    PatternFixture::SetUp();
    f().ZZasClick();
    f().BallX = f().PrevBallX = 100;
    f().BallY = f().PrevBallY = 120;
    f().PaddleX = 40;
    f().DrawMovingObjects();
  }
  // The strip as a clear of the whole of it leaves it, the paddle drawn.
  ::testing::AssertionResult StripIsClearBesideThePaddle() {
    const Bitmap& pad = f().Pad.Picture;
    const int top = kPadHeight - 20, paddleLeft = f().PaddleX + 1, paddleRight = paddleLeft + f().Paddle.Width;
    for (int y = top; y < kPadHeight - 7; ++y) {
      for (int x = 1; x < kPadWidth - 1; ++x) {
        if (x >= paddleLeft && x < paddleRight && y < top + 11) continue;
        if (pad.Pixel(x, y) != 0x000000)
          return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << Hex(pad.Pixel(x, y));
      }
    }
    return ShowsAtlas(f().Pad, f().Pic, PaddleSprite(f().Paddle.SpriteX, f().Paddle.Width), paddleLeft, top);
  }
};

TEST_F(PaddleStripTest, WhereThePaddleWasAndWhatCrossedTheStripAreCleared) {
  ASSERT_TRUE(StripIsClearBesideThePaddle());
  f().DrawMovingObjects();  // a frame where the paddle stays, drawing nothing new
  f().PaddleX = 120;        // then a jump, not a step: the old place is nowhere near
  f().DrawMovingObjects();
  EXPECT_TRUE(StripIsClearBesideThePaddle());

  // Drawing from elsewhere: a plate over part of the strip, a pixel, text.
  f().Pad.Picture.FillRect({5, 185, 30, 200}, 0xFF0000);
  f().Pad.Picture.SetPixel(200, 195, 0x00FF00);
  f().Pad.Canvas.Font.Color = 0xFFFFFF;
  f().Pad.Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  f().Pad.Canvas.TextOut(150, 190, "GAME");
  f().DrawMovingObjects();
  EXPECT_TRUE(StripIsClearBesideThePaddle());
}

TEST_F(PaddleStripTest, ABorderInAnotherPenIsDrawnWhole) {
  // The flash's frames clear the strip in white; its pen depends on where
  // the ball is, so the strip's border changes colour with it.
  f().FlashTicks = 3;
  f().DrawMovingObjects();
  const Bitmap& pad = f().Pad.Picture;
  for (int x = 1; x < kPadWidth - 1; ++x)
    ASSERT_EQ(Hex(pad.Pixel(x, kPadHeight - 8)), Hex(pad.Pixel(1, kPadHeight - 8))) << "border at x " << x;
  EXPECT_EQ(pad.Pixel(30, kPadHeight - 12), 0xFFFFFFu);
  f().FlashTicks = 0;
  f().DrawMovingObjects();
  EXPECT_TRUE(StripIsClearBesideThePaddle());
}

}  // namespace
}  // namespace qeb::test

namespace qeb::test {
namespace {

// The picture kept from recorded changes must be, after every step, the
// client area composed afresh, and must name every pixel that changed.
class ClientPictureTest : public FormFixture {
 protected:
  void Step(const char* what, const std::function<void()>& step) {
    SCOPED_TRACE(what);
    step();
    const Bitmap before = picture.Picture();
    const std::vector<TRect> rects = picture.Update(f());
    Bitmap want;
    ComposeClientArea(f(), want);
    ASSERT_EQ(FirstDifference(picture.Picture(), want), "");
    if (before.Width() != want.Width()) return;
    for (int y = 0; y < want.Height(); ++y) {
      for (int x = 0; x < want.Width(); ++x) {
        if (before.Pixel(x, y) == want.Pixel(x, y)) continue;
        ASSERT_TRUE(InAny(rects, x, y)) << "(" << x << ", " << y << ") changed unnamed";
      }
    }
  }
  ClientPicture picture;
};

TEST_F(ClientPictureTest, FollowsTheTitlePageThePlayAndThePageChanges) {
  TForm1& g = f();
  Step("first", [] {});
  EXPECT_EQ(picture.Update(g), std::vector<TRect>{}) << "nothing changed, nothing to show";
  Step("hover START", [&] { g.SensorLabel1.Hover = true; });
  Step("hover off", [&] { g.SensorLabel1.Hover = false; });
  Step("the scores caption", [&] {
    g.ShowScores = !g.ShowScores;
    g.ApplyLabelRule();
  });
  Step("the addresses hidden", [&] { g.SensorLabel3.Visible = g.SensorLabel4.Visible = false; });
  Step("the page redrawn under the labels", [&] { g.DrawTitleBackground(); });
  Step("board 1", [&] { g.ZZasClick(); });
  for (int i = 0; i < 12; ++i) {
    Step("a frame", [&] {
      g.PrevBallX = g.BallX;
      g.PrevBallY = g.BallY;
      g.BallX += 5;
      g.BallY -= 7;
      g.PaddleX += 9;
      g.DrawMovingObjects();
    });
  }
  Step("a brick hit", [&] {
    g.Board.Cells[CellIndex(3, 2)] = 0;
    g.Score += 40;
    g.DrawStatusPanel();
    g.DrawBricks();
  });
  Step("back to the title page", [&] { g.Notebook1.PageIndex = kTitlePage; });
  picture.Forget();
  EXPECT_EQ(picture.Update(g), (std::vector<TRect>{{0, 0, kClientWidth, kClientHeight}}));
}

}  // namespace
}  // namespace qeb::test
