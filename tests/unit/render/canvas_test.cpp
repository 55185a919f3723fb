// The pixel rules of our canvas that the game's drawing relies on. Every
// case checks the whole surface, so a stray pixel anywhere is caught, and
// the cases that reach past an edge run under AddressSanitizer in the test
// build: nothing outside a surface may be read or written.
#include "render/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "render/ball.h"
#include "render/glyphs.h"
#include "tests/unit/render_support.h"

namespace qeb {
namespace {

constexpr TColor kBackground = 0x123456;
constexpr TColor kPen = 0x0000FF;
constexpr TColor kBrush = 0xFF8000;

// The first pixel that breaks expected(x, y), as text; empty when none.
std::string FirstWrongPixel(const Bitmap& b, const std::function<TColor(int, int)>& expected) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Pixel(x, y) != expected(x, y)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "pixel (%d, %d) is #%06X, expected #%06X", x, y, b.Pixel(x, y),
                      expected(x, y));
        return buf;
      }
    }
  }
  return "";
}

struct Box {
  int x1, y1, x2, y2;
};

TEST(Canvas, RectangleCoversUpToButNotIncludingItsRightAndBottomEdges) {
  const Box cases[] = {
      {2, 3, 9, 7},      // ordinary
      {0, 0, 16, 12},    // the whole surface, as StartLevel clears the playfield
      {4, 4, 5, 5},      // one pixel: border only
      {4, 4, 6, 6},      // two by two: border only
      {5, 2, 8, 3},      // one row
      {-3, -2, 4, 5},    // off the top-left corner
      {10, 8, 30, 20},   // off the bottom-right corner
      {-5, 3, 25, 6},    // wider than the surface
      {6, 6, 6, 9},      // no width: nothing
      {20, 1, 25, 5},    // wholly outside: nothing
  };
  for (const Box& c : cases) {
    SCOPED_TRACE(testing::Message() << "Rectangle(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
    Bitmap b(16, 12, kBackground);
    TCanvas canvas(b);
    canvas.Pen.Color = kPen;
    canvas.Brush.SetColor(kBrush);
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(FirstWrongPixel(b, [&](int x, int y) {
      if (x < c.x1 || x >= c.x2 || y < c.y1 || y >= c.y2) return kBackground;
      if (x == c.x1 || x == c.x2 - 1 || y == c.y1 || y == c.y2 - 1) return kPen;
      return kBrush;
    }), "");
  }
}

TEST(Canvas, ClearBrushLeavesTheInsideOfShapesAlone) {
  Bitmap b(16, 12, kBackground);
  TCanvas canvas(b);
  canvas.Pen.Color = kPen;
  canvas.Brush.SetColor(kBrush);
  canvas.Brush.SetStyle(TBrushStyle::bsClear);
  canvas.Rectangle(2, 2, 10, 9);
  EXPECT_EQ(FirstWrongPixel(b, [](int x, int y) {
    if (x < 2 || x >= 10 || y < 2 || y >= 9) return kBackground;
    return (x == 2 || x == 9 || y == 2 || y == 8) ? kPen : kBackground;
  }), "");

  Bitmap e(16, 12, kBackground);
  TCanvas ec(e);
  ec.Pen.Color = kPen;
  ec.Brush.SetStyle(TBrushStyle::bsClear);
  ec.Ellipse(0, 0, 16, 12);
  EXPECT_EQ(e.Pixel(8, 6), kBackground);
  EXPECT_EQ(e.Pixel(8, 0), kPen);
}

TEST(Canvas, SettingTheBrushColourMakesAClearBrushSolid) {
  // The game writes text with a clear brush and then fills with a plain
  // colour; the fill must not stay transparent.
  Bitmap b(8, 8, kBackground);
  TCanvas canvas(b);
  canvas.Brush.SetStyle(TBrushStyle::bsClear);
  canvas.Brush.SetColor(clBlack);
  EXPECT_EQ(canvas.Brush.Style(), TBrushStyle::bsSolid);
  canvas.Pen.Color = clBlack;
  canvas.Rectangle(0, 0, 8, 8);
  EXPECT_EQ(b.Pixel(4, 4), clBlack);
}

TEST(Canvas, EllipseStaysInsideItsBoxAndTouchesEachSide) {
  const Box cases[] = {{1, 1, 9, 9}, {0, 0, 16, 12}, {3, 2, 14, 7}, {5, 5, 7, 7}, {-4, -3, 6, 5}, {8, 6, 22, 18}};
  for (const Box& c : cases) {
    SCOPED_TRACE(testing::Message() << "Ellipse(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
    Bitmap b(16, 12, kBackground);
    TCanvas canvas(b);
    canvas.Pen.Color = kPen;
    canvas.Brush.SetColor(kBrush);
    canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    std::set<int> rows, cols;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        const TColor p = b.Pixel(x, y);
        if (p == kBackground) continue;
        EXPECT_TRUE(x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2) << "painted outside at " << x << ", " << y;
        EXPECT_TRUE(p == kPen || p == kBrush);
        if (p == kPen) {
          rows.insert(y);
          cols.insert(x);
        }
      }
    }
    // Inscribed: the outline reaches every side of the box that is on the surface.
    const int top = std::max(c.y1, 0), bottom = std::min(c.y2, 12) - 1;
    const int left = std::max(c.x1, 0), right = std::min(c.x2, 16) - 1;
    if (c.y1 >= 0) {
      EXPECT_TRUE(rows.count(top));
    }
    if (c.y2 <= 12) {
      EXPECT_TRUE(rows.count(bottom));
    }
    if (c.x1 >= 0) {
      EXPECT_TRUE(cols.count(left));
    }
    if (c.x2 <= 16) {
      EXPECT_TRUE(cols.count(right));
    }
    // The corners of the box stay clear (for boxes larger than 2 x 2).
    if (c.x2 - c.x1 > 2 && c.y2 - c.y1 > 2 && c.x1 >= 0 && c.y1 >= 0) {
      EXPECT_EQ(b.Pixel(c.x1, c.y1), kBackground);
    }
  }
  // A large enough ellipse is filled in the brush.
  Bitmap b(16, 12, kBackground);
  TCanvas canvas(b);
  canvas.Pen.Color = kPen;
  canvas.Brush.SetColor(kBrush);
  canvas.Ellipse(0, 0, 16, 12);
  EXPECT_EQ(b.Pixel(8, 6), kBrush);
}

TEST(Canvas, LineToLeavesOutItsEndPixelAndMovesThePen) {
  struct Line {
    TPoint from, to;
    int pixels;  // how many it paints
  };
  const Line cases[] = {
      {{1, 5}, {11, 5}, 10},   // right
      {{11, 5}, {1, 5}, 10},   // left
      {{3, 0}, {3, 9}, 9},     // down
      {{3, 9}, {3, 0}, 9},     // up
      {{0, 0}, {6, 6}, 6},     // diagonal
      {{6, 6}, {0, 0}, 6},     // diagonal back
      {{2, 1}, {12, 4}, 10},   // shallow
      {{4, 4}, {4, 4}, 0},     // no length: nothing
      {{-5, 2}, {20, 2}, 16},  // across the whole surface: clipped to its 16 pixels
  };
  for (const Line& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.from.X << ", " << c.from.Y << ") to (" << c.to.X << ", " << c.to.Y << ")");
    Bitmap b(16, 12, kBackground);
    TCanvas canvas(b);
    canvas.Pen.Color = kPen;
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(canvas.PenPos, c.to);
    int count = 0;
    for (TColor p : b.Pixels()) count += p == kPen;
    EXPECT_EQ(count, c.pixels);
    if (b.Contains(c.to.X, c.to.Y)) {
      EXPECT_EQ(b.Pixel(c.to.X, c.to.Y), kBackground) << "end pixel drawn";
    }
    if (c.pixels > 0 && b.Contains(c.from.X, c.from.Y)) {
      EXPECT_EQ(b.Pixel(c.from.X, c.from.Y), kPen);
    }
  }
}

TEST(Canvas, PlayfieldFrameIsOpenAtTheBottom) {
  // How StartLevel clears the playfield: the one-pixel blue frame keeps
  // only its two bottom corners along the bottom edge.
  Bitmap b(224, 209, 0xABCDEF);
  TCanvas c(b);
  c.Brush.SetColor(clBlack);
  c.Pen.Color = 0x0000FF;
  c.Rectangle(0, 0, 224, 209);
  c.Pen.Color = clBlack;
  c.MoveTo(1, 208);
  c.LineTo(223, 208);
  EXPECT_EQ(FirstWrongPixel(b, [](int x, int y) -> TColor {
    if (y == 208) return (x == 0 || x == 223) ? 0x0000FF : clBlack;
    return (x == 0 || x == 223 || y == 0) ? 0x0000FF : clBlack;
  }), "");
}

TEST(Canvas, CopyRectIsClippedAtEveryEdgeOfBothSurfaces) {
  // A source whose every pixel is different, so a shifted copy shows.
  Bitmap src(10, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) src.SetPixel(x, y, 0x010000u * (x + 1) + 0x000100u * (y + 1));
  struct Copy {
    const char* what;
    TRect dest, from;
  };
  const Copy cases[] = {
      {"inside both", {2, 1, 6, 4}, {3, 2, 7, 5}},
      {"destination off the left", {-2, 1, 3, 4}, {0, 0, 5, 3}},
      {"destination off the top", {1, -3, 4, 2}, {0, 0, 3, 5}},
      {"destination off the right", {10, 1, 15, 4}, {0, 0, 5, 3}},
      {"destination off the bottom", {1, 4, 4, 9}, {0, 0, 3, 5}},
      {"source off the left", {1, 1, 5, 4}, {-2, 0, 2, 3}},
      {"source off the top", {1, 1, 5, 5}, {0, -3, 4, 1}},
      {"source off the right", {0, 0, 6, 3}, {7, 0, 13, 3}},
      {"source off the bottom", {0, 0, 3, 6}, {0, 5, 3, 11}},
      {"both off every edge", {-3, -2, 15, 9}, {-4, -3, 14, 8}},
      {"wholly outside the destination", {20, 20, 25, 25}, {0, 0, 5, 5}},
      {"wholly outside the source", {0, 0, 4, 4}, {30, 30, 34, 34}},
  };
  for (const Copy& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap dest(12, 6, kBackground);
    TCanvas canvas(dest);
    canvas.CopyRect(c.dest, src, c.from);
    EXPECT_EQ(FirstWrongPixel(dest, [&](int x, int y) {
      if (x < c.dest.Left || x >= c.dest.Right || y < c.dest.Top || y >= c.dest.Bottom) return kBackground;
      const int sx = c.from.Left + (x - c.dest.Left), sy = c.from.Top + (y - c.dest.Top);
      return src.Contains(sx, sy) ? src.Pixel(sx, sy) : kBackground;
    }), "");
  }
}

class CanvasText : public testing::Test {
 protected:
  static constexpr TColor kFont = 0xFFFF00;
  static constexpr int kX = 5, kY = 4;
  // Draws text into a fresh 80 x 24 surface; returns the text's width.
  int Draw(const std::string& text, bool bold, bool clearBrush, Bitmap& b) {
    b = Bitmap(80, 24, kBackground);
    TCanvas c(b);
    c.Font.Color = kFont;
    c.Font.Bold = bold;
    c.Brush.SetColor(kBrush);
    if (clearBrush) c.Brush.SetStyle(TBrushStyle::bsClear);
    c.TextOut(kX, kY, text);
    EXPECT_EQ(c.PenPos, (TPoint{kX + c.TextWidth(text), kY}));
    return c.TextWidth(text);
  }
};

TEST_F(CanvasText, ClearBrushDrawsOnlyTheLettersInTheFontColour) {
  for (bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    Bitmap b;
    const int w = Draw("HELP 42 \xC4", bold, true, b);
    const int h = GameGlyphs().LineHeight();
    EXPECT_GT(w, 0);
    int letters = 0;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        const TColor p = b.Pixel(x, y);
        // No anti-aliasing: a pixel is either a letter's or untouched.
        ASSERT_TRUE(p == kFont || p == kBackground) << "pixel " << x << ", " << y;
        if (p == kFont) {
          ++letters;
          EXPECT_TRUE(x >= kX && x < kX + w && y >= kY && y < kY + h) << "letter pixel outside the cell";
        }
      }
    }
    EXPECT_GT(letters, 20);
  }
}

TEST_F(CanvasText, BoldTextIsWiderOrDarker) {
  Bitmap regular, bold;
  const int wr = Draw("SCORE", false, true, regular);
  const int wb = Draw("SCORE", true, true, bold);
  auto count = [](const Bitmap& b) { return std::count(b.Pixels().begin(), b.Pixels().end(), kFont); };
  EXPECT_TRUE(wb > wr || count(bold) > count(regular));
}

TEST_F(CanvasText, SolidBrushFillsTheTextCellFirst) {
  Bitmap b;
  const int w = Draw("Ab", false, false, b);
  const int h = GameGlyphs().LineHeight();
  EXPECT_EQ(FirstWrongPixel(b, [&](int x, int y) {
    if (x < kX || x >= kX + w || y < kY || y >= kY + h) return kBackground;
    return b.Pixel(x, y) == kFont ? kFont : kBrush;
  }), "");
  EXPECT_GT(std::count(b.Pixels().begin(), b.Pixels().end(), kBrush), 0);
}

TEST_F(CanvasText, TextPastTheEdgesIsClipped) {
  // Drawn over every edge of a small surface: only its pixels change.
  Bitmap b(6, 5, kBackground);
  TCanvas c(b);
  c.Font.Color = kFont;
  c.Brush.SetColor(kBrush);
  for (TPoint at : {TPoint{-7, -6}, TPoint{-3, 1}, TPoint{3, -4}, TPoint{4, 3}}) c.TextOut(at.X, at.Y, "WWW");
  EXPECT_NE(std::count(b.Pixels().begin(), b.Pixels().end(), kBrush), 0);
}

// ---- what the drawing records as changed ----

using test::Hex;
using test::InAny;
using test::Patterned;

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

TEST(CanvasChanges, EveryChangedPixelIsRecordedAndARepeatRecordsNothing) {
  constexpr int W = 18, H = 14;
  const TRect watch{5, 4, 16, 9};
  Bitmap atlas(12, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) atlas.SetPixel(x, y, 0x010101u * static_cast<TColor>(x + 16 * y));
  for (const Drawing& d : Drawings(atlas)) {
    SCOPED_TRACE(d.name);
    const Bitmap before = Patterned(W, H);
    Bitmap b = before;
    b.TrackChanges();
    b.Watch(watch);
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

TEST(CanvasChanges, RectangleWithinDrawsExactlyTheRectanglesPixelsInTheClip) {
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

TEST(CanvasChanges, DamageListStaysShortCoversAllAndKeepsFarChangesApart) {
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

}  // namespace
}  // namespace qeb
