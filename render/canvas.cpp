#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/glyphs.h"

namespace qeb {

Bitmap::Bitmap(int width, int height, TColor fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

void Bitmap::Fill(TColor c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Bitmap::FillRect(TRect r, TColor c) {
  int x1 = std::max(r.Left, 0), y1 = std::max(r.Top, 0);
  int x2 = std::min(r.Right, width_), y2 = std::min(r.Bottom, height_);
  // A rectangle wholly right of the surface must not even point past the
  // end of a row: on the last row that is past the end of the pixels.
  if (x1 >= x2) return;
  for (int y = y1; y < y2; ++y) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    std::fill(row + x1, row + x2, c);
  }
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  Bitmap& b = *bitmap_;
  if (Brush.Style() == TBrushStyle::bsSolid) b.FillRect({x1 + 1, y1 + 1, x2 - 1, y2 - 1}, Brush.Color());
  b.FillRect({x1, y1, x2, y1 + 1}, Pen.Color);
  b.FillRect({x1, y2 - 1, x2, y2}, Pen.Color);
  b.FillRect({x1, y1, x1 + 1, y2}, Pen.Color);
  b.FillRect({x2 - 1, y1, x2, y2}, Pen.Color);
}

// The ellipse inscribed in x1..x2-1, y1..y2-1: for each row, the span of
// pixel centres inside the ellipse; the outline is the part of each span
// that has no inside neighbour above, below or beside it.
void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1, h = y2 - y1;
  if (w < 1 || h < 1) return;
  const double cx = x1 + w / 2.0, cy = y1 + h / 2.0;
  const double rx = w / 2.0, ry = h / 2.0;
  auto inside = [&](int x, int y) {
    if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
    double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0 + 1e-9;
  };
  Bitmap& b = *bitmap_;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      if (!inside(x, y)) continue;
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge) {
        b.SetPixel(x, y, Pen.Color);
      } else if (Brush.Style() == TBrushStyle::bsSolid) {
        b.SetPixel(x, y, Brush.Color());
      }
    }
  }
}

void TCanvas::LineTo(int x, int y) {
  int x0 = PenPos.X, y0 = PenPos.Y;
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (x0 != x || y0 != y) {
    bitmap_->SetPixel(x0, y0, Pen.Color);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  PenPos = {x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const GlyphTable& glyphs = GameGlyphs();
  int w = glyphs.Width(text, Font.Bold);
  if (Brush.Style() == TBrushStyle::bsSolid) {
    bitmap_->FillRect({x, y, x + w, y + glyphs.LineHeight()}, Brush.Color());
  }
  glyphs.Draw(*bitmap_, x, y, text, Font.Color, Font.Bold);
  PenPos = {x + w, y};
}

int TCanvas::TextWidth(const std::string& text) const { return GameGlyphs().Width(text, Font.Bold); }

int TCanvas::TextHeight(const std::string&) const { return GameGlyphs().LineHeight(); }

void TCanvas::CopyRect(TRect dest, const Bitmap& source, TRect src) {
  Bitmap& d = *bitmap_;
  // Clip once: the columns i and rows j for which both the source pixel and
  // the destination pixel lie on their surfaces.
  const int w = std::min(dest.Width(), src.Width());
  const int h = std::min(dest.Height(), src.Height());
  const int i0 = std::max({0, -src.Left, -dest.Left});
  const int i1 = std::min({w, source.Width() - src.Left, d.Width() - dest.Left});
  const int j0 = std::max({0, -src.Top, -dest.Top});
  const int j1 = std::min({h, source.Height() - src.Top, d.Height() - dest.Top});
  if (i0 >= i1 || j0 >= j1) return;
  const TColor* from = source.Pixels().data();
  TColor* to = d.Pixels().data();
  auto row = [&](int j) {
    std::memmove(to + static_cast<std::ptrdiff_t>(dest.Top + j) * d.Width() + dest.Left + i0,
                 from + static_cast<std::ptrdiff_t>(src.Top + j) * source.Width() + src.Left + i0,
                 sizeof(TColor) * static_cast<std::size_t>(i1 - i0));
  };
  // Within one surface, rows are taken in the order that never reads a row
  // already overwritten.
  if (&source == &d && dest.Top > src.Top) {
    for (int j = j1 - 1; j >= j0; --j) row(j);
  } else {
    for (int j = j0; j < j1; ++j) row(j);
  }
}

}  // namespace qeb
