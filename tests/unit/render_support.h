#pragma once
// Shared by the drawing tests: an atlas whose every pixel names its own
// place, so a copy from the wrong rectangle or to the wrong place shows, and
// region checks that say which pixel went wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/unit/test_support.h"

namespace qeb::test {

// Never a colour the game draws with (those have a zero top byte or are
// listed colours; these all have 0x80 set in red and a low red nibble of
// at most 2).
constexpr TColor PatternPixel(int x, int y) {
  return 0x800000u | (static_cast<TColor>(x) << 9) | static_cast<TColor>(y);
}
constexpr TColor kMarker = 0x123456;  // "untouched" in the tests

inline void PatternImage(TImage& image) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) image.Picture.SetPixel(x, y, PatternPixel(x, y));
}

inline std::string Hex(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", c);
  return buf;
}

// Every pixel of src in atlas coordinates lands at (destLeft, destTop) + offset.
inline ::testing::AssertionResult ShowsAtlas(const TImage& surface, const TImage& atlas, TRect src, int destLeft,
                                             int destTop) {
  for (int y = src.Top; y < src.Bottom; ++y) {
    for (int x = src.Left; x < src.Right; ++x) {
      const int dx = destLeft + x - src.Left, dy = destTop + y - src.Top;
      if (!surface.Picture.Contains(dx, dy)) continue;
      const TColor want = atlas.Picture.Pixel(x, y), got = surface.Picture.Pixel(dx, dy);
      if (want != got)
        return ::testing::AssertionFailure() << "at (" << dx << ", " << dy << ") want atlas (" << x << ", " << y
                                             << ") " << Hex(want) << ", got " << Hex(got);
    }
  }
  return ::testing::AssertionSuccess();
}

// Every pixel of r is as in want.
inline ::testing::AssertionResult AllPixelsAs(const Bitmap& b, const Bitmap& want, TRect r) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) {
      if (b.Pixel(x, y) != want.Pixel(x, y))
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") want " << Hex(want.Pixel(x, y))
                                             << ", got " << Hex(b.Pixel(x, y));
    }
  }
  return ::testing::AssertionSuccess();
}

// Every pixel of r (right and bottom excluded) is colour c, except those
// inside the optional hole.
inline ::testing::AssertionResult AllPixels(const Bitmap& b, TRect r, TColor c, TRect hole = {}) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) {
      if (x >= hole.Left && x < hole.Right && y >= hole.Top && y < hole.Bottom) continue;
      if (b.Pixel(x, y) != c)
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") want " << Hex(c) << ", got "
                                             << Hex(b.Pixel(x, y));
    }
  }
  return ::testing::AssertionSuccess();
}

inline int CountColour(const Bitmap& b, TRect r, TColor c) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (b.Contains(x, y) && b.Pixel(x, y) == c) ++n;
  return n;
}

// The first pixel where two surfaces differ, for a readable failure.
inline ::testing::AssertionResult SamePixels(const Bitmap& want, const Bitmap& got) {
  if (want.Width() != got.Width() || want.Height() != got.Height())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x)
      if (want.Pixel(x, y) != got.Pixel(x, y))
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): want "
                                             << Hex(want.Pixel(x, y)) << ", got " << Hex(got.Pixel(x, y));
  return ::testing::AssertionSuccess();
}

// A form whose atlas and boss strip are the coordinate pattern.
class PatternFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    PatternImage(f().Pic);
    PatternImage(f().PBoss);
  }
};

// A background in which no two neighbours match and no pixel is a colour
// the game draws with, so a write of the wrong colour, or a write that was
// skipped, always shows.
inline Bitmap Patterned(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Pixels()[static_cast<std::size_t>(y) * w + x] = PatternPixel(x, y);
  return b;
}

inline bool InAny(const std::vector<TRect>& rects, int x, int y) {
  for (const TRect& r : rects)
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
  return false;
}

// The first pixel where a and b differ, as text; empty when none.
inline std::string FirstDifference(const Bitmap& a, const Bitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + Hex(a.Pixel(x, y)) + " against " +
               Hex(b.Pixel(x, y));
  return "";
}

}  // namespace qeb::test
