#include <gtest/gtest.h>

#include <vector>

#include "app/form.h"
#include "session/frame.h"

namespace qeb {
namespace {

TEST(SessionFrame, PlacementInAWindow) {
  const struct {
    int w, h;
    Placement p;
  } cases[] = {
      {672, 777, {3, 0, 0}},
      {224, 259, {1, 0, 0}},
      {100, 100, {1, 0, 0}},    // too small: scale 1 from the corner, clipped
      {700, 800, {3, 14, 11}},  // larger than asked: centred
      {672, 1000, {3, 0, 111}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceClient(c.w, c.h), c.p) << c.w << "x" << c.h;
}

TEST(SessionFrame, ChangedRectsHoldEveryChangedPixelAndLittleElse) {
  Bitmap a(kClientWidth, kClientHeight), b(kClientWidth, kClientHeight);
  EXPECT_TRUE(ChangedRects(a, b).empty());

  // Nothing on screen yet: all of it.
  EXPECT_EQ(ChangedRects(Bitmap(), b), (std::vector<TRect>{{0, 0, kClientWidth, kClientHeight}}));

  // One pixel in each corner region, and a ball near the bottom right:
  // three rectangles, none taller than a band.
  b.SetPixel(0, 0, clWhite);
  b.SetPixel(223, 5, clWhite);
  b.FillRect({100, 170, 108, 178}, clWhite);
  b.SetPixel(223, 258, clWhite);
  const std::vector<TRect> rects = ChangedRects(a, b);
  EXPECT_EQ(rects, (std::vector<TRect>{{0, 0, 224, 6}, {100, 170, 108, 176}, {100, 176, 108, 178},
                                       {223, 258, 224, 259}}));
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
      bool covered = false;
      for (const TRect& r : rects) covered |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      EXPECT_TRUE(covered) << x << "," << y;
    }
  }
}

TEST(SessionFrame, ScalesOnlyTheRectangleIntoSquaresOfPixels) {
  Bitmap src(kClientWidth, kClientHeight);
  src.SetPixel(1, 1, 0x123456);
  src.SetPixel(2, 1, 0xABCDEF);
  // A window of 20 x 12 pixels, the picture placed at (2, 1) at scale 3.
  const int w = 20, h = 12;
  std::vector<std::uint32_t> dst(w * h, 0xDEADBEEF);
  ScaleInto(src, {1, 1, 3, 2}, Placement{3, 2, 1}, dst.data(), w * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t want = 0xDEADBEEF;  // outside the rectangle: untouched
      if (y >= 4 && y < 7 && x >= 5 && x < 8) want = 0xFF123456;
      if (y >= 4 && y < 7 && x >= 8 && x < 11) want = 0xFFABCDEF;
      EXPECT_EQ(dst[y * w + x], want) << x << "," << y;
    }
  }
}

// Every scale a window can take, and one past the eight written out: each
// client pixel of the rectangle becomes its own square, nothing else moves.
TEST(ShellFrame, EveryScaleMakesSquaresOfTheRectangleOnly) {
  Bitmap src(kClientWidth, kClientHeight);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) src.SetPixel(x, y, 0x010203u * static_cast<TColor>(1 + x + 7 * y));
  const TRect r{2, 1, 7, 5};
  for (int s = 1; s <= 9; ++s) {
    SCOPED_TRACE(testing::Message() << "scale " << s);
    const Placement p{s, 3, 2};
    const int w = p.left + 8 * s, h = p.top + 7 * s;
    std::vector<std::uint32_t> dst(static_cast<std::size_t>(w) * h, 0xDEADBEEF);
    ScaleInto(src, r, p, dst.data(), w * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int cx = (x - p.left) / s, cy = (y - p.top) / s;
        const bool inside = x >= p.left && y >= p.top && cx >= r.Left && cx < r.Right && cy >= r.Top && cy < r.Bottom;
        const std::uint32_t want = inside ? (src.Pixel(cx, cy) | 0xFF000000u) : 0xDEADBEEF;
        ASSERT_EQ(dst[static_cast<std::size_t>(y) * w + x], want) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace qeb
