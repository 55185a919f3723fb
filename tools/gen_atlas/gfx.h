#pragma once
// Drawing helpers for the picture generators, on top of the game's own
// canvas: colour mixing, anti-aliased shapes from signed distances, gradients,
// bevels, a deterministic texture noise and anti-aliased lettering.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace gen {

using qeb::Bitmap;
using qeb::TColor;
using qeb::TRect;

constexpr TColor Rgb(int r, int g, int b) {
  return (static_cast<TColor>(r & 255) << 16) | (static_cast<TColor>(g & 255) << 8) |
         static_cast<TColor>(b & 255);
}
inline int R(TColor c) { return static_cast<int>((c >> 16) & 255); }
inline int G(TColor c) { return static_cast<int>((c >> 8) & 255); }
inline int B(TColor c) { return static_cast<int>(c & 255); }

// a at t = 0, b at t = 1; t is clamped.
TColor Mix(TColor a, TColor b, double t);
// Multiplies the brightness (k > 1 lightens towards white).
TColor Shade(TColor c, double k);
// A colour along a list of stops spread evenly over 0..1.
TColor Ramp(const std::vector<TColor>& stops, double t);

void Blend(Bitmap& b, int x, int y, TColor c, double alpha);

// Signed distances: negative inside, in pixels.
double SdCircle(double x, double y, double cx, double cy, double r);
double SdRoundRect(double x, double y, double x1, double y1, double x2, double y2, double r);
double SdSegment(double x, double y, double ax, double ay, double bx, double by, double halfwidth);

using Sdf = std::function<double(double, double)>;
using Paint = std::function<TColor(double, double)>;

// Paints the pixels of clip whose centre lies near or inside the shape, with
// a one-pixel soft edge. The paint is asked at the pixel centre.
void FillSdf(Bitmap& b, TRect clip, const Sdf& sdf, const Paint& paint);
void FillSdf(Bitmap& b, TRect clip, const Sdf& sdf, TColor c);
// A ring of the given width along the shape's edge, just inside it.
void StrokeSdf(Bitmap& b, TRect clip, const Sdf& sdf, double width, TColor c);

void VerticalGradient(Bitmap& b, TRect r, TColor top, TColor bottom);
void HorizontalGradient(Bitmap& b, TRect r, TColor left, TColor right);
// A one-pixel raised (or sunken) bevel just inside r.
void Bevel(Bitmap& b, TRect r, TColor light, TColor dark, bool raised = true);

// A repeatable noise value in [0, 1) for pixel (x, y) and a seed.
double Noise(int x, int y, unsigned seed);

// Flips the stretch r of b left to right, in place.
void MirrorX(Bitmap& b, TRect r);
// Copies r of src to (dx, dy) of dst, as the game's blits do.
void Copy(Bitmap& dst, int dx, int dy, const Bitmap& src, TRect r);

// Anti-aliased text through SDL2_ttf, in faces found with fontconfig.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<double> a;  // coverage 0..1, row by row
  double At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0;
    return a[static_cast<std::size_t>(y) * width + x];
  }
};

// A face by fontconfig pattern ("DejaVu Sans:bold"); throws when missing.
std::string FindFont(const std::string& pattern);
// Closes the faces opened so far.
void CloseFonts();
// Text (UTF-8) at a pixel size (the em), cropped to its inked pixels.
Mask RenderText(const std::string& font_file, int px, const std::string& utf8, bool crop = true);
// Widens the mask by r pixels in every direction (for outlines).
Mask Dilate(const Mask& m, int r);
// Draws the mask with its top-left corner at (x, y), inside clip only.
void DrawMask(Bitmap& b, const Mask& m, int x, int y, const Paint& paint, TRect clip);
void DrawMask(Bitmap& b, const Mask& m, int x, int y, TColor c, TRect clip);

}  // namespace gen
