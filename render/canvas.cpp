#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/font.h"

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
  const GameFont& font = GameFont::Get();
  int w = font.Width(text, Font.Bold);
  if (Brush.Style() == TBrushStyle::bsSolid) {
    bitmap_->FillRect({x, y, x + w, y + font.Height()}, Brush.Color());
  }
  font.Draw(*bitmap_, x, y, text, Font.Color, Font.Bold);
  PenPos = {x + w, y};
}

int TCanvas::TextWidth(const std::string& text) const { return GameFont::Get().Width(text, Font.Bold); }

int TCanvas::TextHeight(const std::string&) const { return GameFont::Get().Height(); }

void TCanvas::CopyRect(TRect dest, const Bitmap& source, TRect src) {
  const int w = std::min(dest.Width(), src.Width());
  const int h = std::min(dest.Height(), src.Height());
  Bitmap& d = *bitmap_;
  for (int j = 0; j < h; ++j) {
    const int sy = src.Top + j, dy = dest.Top + j;
    if (sy < 0 || sy >= source.Height() || dy < 0 || dy >= d.Height()) continue;
    for (int i = 0; i < w; ++i) {
      const int sx = src.Left + i, dx = dest.Left + i;
      if (sx < 0 || sx >= source.Width() || dx < 0 || dx >= d.Width()) continue;
      d.SetPixel(dx, dy, source.Pixel(sx, sy));
    }
  }
}

}  // namespace qeb
