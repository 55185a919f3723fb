/*
 * Turns shapes, gradients and text into pixels for the picture generators. Shapes are distance
 * functions sampled at pixel centres and text becomes a mask of coverage values; both end in
 * Blend, which mixes a colour into the bitmap by coverage. Gradients and bevels overwrite whole
 * pixels instead. Text alone keeps state: Face opens faces on demand into one shared map, and
 * CloseFonts empties it, so call that after the last text is rendered.
 */
#include "tools/gen_atlas/gfx.h"

#include "tools/fontlookup/fontlookup.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <stdexcept>

namespace gen {

namespace {
// Clamps before rounding, so an overshoot ends at 0 or 255; Rgb keeps just the low 8 bits and
// would wrap it round.
int Clamp255(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }
}  // namespace

TColor Mix(TColor a, TColor b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgb(Clamp255(R(a) + (R(b) - R(a)) * t), Clamp255(G(a) + (G(b) - G(a)) * t),
             Clamp255(B(a) + (B(b) - B(a)) * t));
}

// Above 1 the excess is a share of the way to white: at k = 1.25 a channel of 100 becomes 139.
// From k = 2 on the result is plain white.
TColor Shade(TColor c, double k) {
  if (k <= 1.0) return Rgb(Clamp255(R(c) * k), Clamp255(G(c) * k), Clamp255(B(c) * k));
  return Mix(c, 0xFFFFFF, k - 1.0);
}

// Needs at least one stop. With five stops, t = 0.6 scales to 2.4, which is 0.4 of the way from
// stops[2] to stops[3].
TColor Ramp(const std::vector<TColor>& stops, double t) {
  if (stops.size() == 1) return stops[0];
  t = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
  // At t = 1 the index would be the last stop, which has no successor; held one lower, the
  // remainder is 1 and Mix yields the last stop exactly.
  std::size_t i = std::min(static_cast<std::size_t>(t), stops.size() - 2);
  return Mix(stops[i], stops[i + 1], t - static_cast<double>(i));
}

// Pixels outside the bitmap are dropped here, so the shape and mask loops may run past its edges.
void Blend(Bitmap& b, int x, int y, TColor c, double alpha) {
  if (!b.Contains(x, y) || alpha <= 0.0) return;
  if (alpha >= 1.0) {
    b.SetPixel(x, y, c);
    return;
  }
  b.SetPixel(x, y, Mix(b.Pixel(x, y), c, alpha));
}

double SdCircle(double x, double y, double cx, double cy, double r) {
  return std::hypot(x - cx, y - cy) - r;
}

double SdRoundRect(double x, double y, double x1, double y1, double x2, double y2, double r) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // Half extents of the inner box left when the rectangle shrinks by r; growing that box by r
  // again gives the rounded corners. So r should not exceed half the shorter side.
  const double hx = (x2 - x1) / 2 - r, hy = (y2 - y1) / 2 - r;
  const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  // The first term counts outside the inner box, the second inside it. For a 10 x 10 square with r
  // = 2 the middle gives 0 - 3 - 2 = -5, its distance to the edge.
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double SdSegment(double x, double y, double ax, double ay, double bx, double by, double halfwidth) {
  const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // The nearest point's place along the segment. The clamp gives round ends, and a segment of no
  // length becomes a dot instead of a division by zero.
  const double h = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - dx * h, py - dy * h) - halfwidth;
}

void FillSdf(Bitmap& b, TRect clip, const Sdf& sdf, const Paint& paint) {
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    for (int x = clip.Left; x < clip.Right; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      // A pixel centre right on the edge gets half cover; half a pixel inside gets full cover,
      // half a pixel outside none.
      const double cover = std::clamp(0.5 - sdf(cx, cy), 0.0, 1.0);
      if (cover > 0.0) Blend(b, x, y, paint(cx, cy), cover);
    }
  }
}

void FillSdf(Bitmap& b, TRect clip, const Sdf& sdf, TColor c) {
  FillSdf(b, clip, sdf, [c](double, double) { return c; });
}

void StrokeSdf(Bitmap& b, TRect clip, const Sdf& sdf, double width, TColor c) {
  // Folds the distance about the middle of the ring. For width 2, distances 0 and -2 both map to 0
  // and -1 maps to -1, so the ring lies between the edge and 2 pixels inside.
  FillSdf(
      b, clip, [&](double x, double y) { return std::abs(sdf(x, y) + width / 2) - width / 2; }, c);
}

void VerticalGradient(Bitmap& b, TRect r, TColor top, TColor bottom) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Dividing by the height less one makes the last row exactly the bottom colour; a single row
    // takes the top colour.
    const double t = r.Height() > 1 ? double(y - r.Top) / (r.Height() - 1) : 0.0;
    b.FillRect({r.Left, y, r.Right, y + 1}, Mix(top, bottom, t));
  }
}

void HorizontalGradient(Bitmap& b, TRect r, TColor left, TColor right) {
  for (int x = r.Left; x < r.Right; ++x) {
    const double t = r.Width() > 1 ? double(x - r.Left) / (r.Width() - 1) : 0.0;
    b.FillRect({x, r.Top, x + 1, r.Bottom}, Mix(left, right, t));
  }
}

void Bevel(Bitmap& b, TRect r, TColor light, TColor dark, bool raised) {
  const TColor tl = raised ? light : dark, br = raised ? dark : light;
  b.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, tl);
  b.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, tl);
  // Drawn after the top and left edges, so the top right and bottom left corners take this colour.
  b.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, br);
  b.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, br);
}

double Noise(int x, int y, unsigned seed) {
  // Unsigned arithmetic wraps by definition, so the hash repeats exactly, for negative coordinates
  // too.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits over 2 to the 24th keeps the result below 1.
  return (h & 0xFFFFFF) / double(0x1000000);
}

void MirrorX(Bitmap& b, TRect r) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Swaps pairs from the outside in; an odd width leaves its middle column as it is.
    for (int i = 0; i < r.Width() / 2; ++i) {
      const int xa = r.Left + i, xb = r.Right - 1 - i;
      const TColor t = b.Pixel(xa, y);
      b.SetPixel(xa, y, b.Pixel(xb, y));
      b.SetPixel(xb, y, t);
    }
  }
}

void Copy(Bitmap& dst, int dx, int dy, const Bitmap& src, TRect r) {
  qeb::TCanvas(dst).CopyRect({dx, dy, dx + r.Width(), dy + r.Height()}, src, r);
}

std::string FindFont(const std::string& pattern) {
  if (!FcInit()) throw std::runtime_error("cannot start fontconfig");
  std::string path = qeb::FindFontFile(pattern.c_str());
  if (path.empty()) throw std::runtime_error("no font for " + pattern + " (install fonts-dejavu-core)");
  return path;
}

namespace {

std::map<std::pair<std::string, int>, TTF_Font*>& Faces() {
  static std::map<std::pair<std::string, int>, TTF_Font*> faces;
  return faces;
}

// The map owns the face, so callers must not close it, and the pointer is dead after CloseFonts.
TTF_Font* Face(const std::string& file, int px) {
  auto& faces = Faces();
  auto key = std::make_pair(file, px);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
  // At 72 dpi a point is a pixel, so px is the em in pixels.
  TTF_Font* f = TTF_OpenFontDPI(file.c_str(), px, 72, 72);
  if (!f) throw std::runtime_error("cannot open " + file + ": " + TTF_GetError());
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(f, 1);
  faces.emplace(key, f);
  return f;
}

}  // namespace

void CloseFonts() {
  // Faces must close before TTF_Quit, and the map is cleared so a later Face call reopens them
  // rather than returning closed ones.
  for (auto& [key, face] : Faces()) TTF_CloseFont(face);
  Faces().clear();
  if (TTF_WasInit()) TTF_Quit();
  FcFini();
}

Mask RenderText(const std::string& font_file, int px, const std::string& utf8, bool crop) {
  TTF_Font* f = Face(font_file, px);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
  // A fixed format puts alpha, which holds the glyph coverage, in the top byte of each 32-bit
  // pixel.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!c) throw std::runtime_error("cannot convert a text surface");
  Mask m;
  m.width = c->w;
  m.height = c->h;
  m.a.resize(static_cast<std::size_t>(c->w) * c->h);
  SDL_LockSurface(c);
  for (int y = 0; y < c->h; ++y) {
    // The pitch counts bytes and may include padding, so the row is found through a byte pointer.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
    for (int x = 0; x < c->w; ++x) m.a[static_cast<std::size_t>(y) * c->w + x] = (row[x] >> 24) / 255.0;
  }
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  if (!crop) return m;
  int x1 = m.width, y1 = m.height, x2 = -1, y2 = -1;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.At(x, y) > 0.0) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
      }
  // No inked pixel was found, as with a lone space: the mask is empty.
  if (x2 < 0) return Mask{};
  Mask out;
  out.width = x2 - x1 + 1;
  out.height = y2 - y1 + 1;
  out.a.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.a[static_cast<std::size_t>(y) * out.width + x] = m.At(x + x1, y + y1);
  return out;
}

// The result is r pixels larger on each side, so draw it at (x - r, y - r) to line up with the
// original.
Mask Dilate(const Mask& m, int r) {
  Mask out;
  out.width = m.width + 2 * r;
  out.height = m.height + 2 * r;
  out.a.assign(static_cast<std::size_t>(out.width) * out.height, 0.0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      double best = 0.0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          // The extra r rounds the disc out: r = 1 keeps the diagonals (2 <= 2), r = 2 drops its
          // corners (8 > 6).
          if (dx * dx + dy * dy > r * r + r) continue;
          best = std::max(best, m.At(x - r + dx, y - r + dy));
        }
      out.a[static_cast<std::size_t>(y) * out.width + x] = best;
    }
  return out;
}

void DrawMask(Bitmap& b, const Mask& m, int x, int y, const Paint& paint, TRect clip) {
  for (int j = 0; j < m.height; ++j)
    for (int i = 0; i < m.width; ++i) {
      const int px = x + i, py = y + j;
      if (px < clip.Left || py < clip.Top || px >= clip.Right || py >= clip.Bottom) continue;
      const double a = m.At(i, j);
      // The paint gets bitmap coordinates, not mask ones, so a gradient can run on across separate
      // masks.
      if (a > 0.0) Blend(b, x + i, y + j, paint(x + i + 0.5, y + j + 0.5), a);
    }
}

void DrawMask(Bitmap& b, const Mask& m, int x, int y, TColor c, TRect clip) {
  DrawMask(b, m, x, y, [c](double, double) { return c; }, clip);
}

}  // namespace gen
