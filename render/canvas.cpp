#include "render/canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "render/glyphs.h"

namespace qeb {

namespace {

TRect Intersect(TRect a, TRect b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}
bool IsEmpty(TRect r) { return r.Left >= r.Right || r.Top >= r.Bottom; }
TRect Union(TRect a, TRect b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}
long Area(TRect r) { return static_cast<long>(r.Width()) * r.Height(); }

// A join that adds at most this many pixels to the two rectangles is taken:
// a letter's pixels become one box, and neighbours one rectangle, where
// each rectangle costs the screen a call of its own.
constexpr long kJoinSlack = 64;

// Four pixels at a time, in the vector registers where the machine has them.
using Pixels4 = TColor __attribute__((vector_size(16)));

// Whether any of the n pixels from p differs from c.
[[gnu::always_inline]] inline bool AnyDiffers(const TColor* p, int n, TColor c) {
  const Pixels4 cc = {c, c, c, c};
  Pixels4 acc = {0, 0, 0, 0};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Pixels4 v;
    std::memcpy(&v, p + i, sizeof v);
    acc |= v ^ cc;
  }
  TColor d = acc[0] | acc[1] | acc[2] | acc[3];
  for (; i < n; ++i) d |= p[i] ^ c;
  return d != 0;
}

[[gnu::always_inline]] inline void FillRow(TColor* p, int n, TColor c) {
  const Pixels4 cc = {c, c, c, c};
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(p + i, &cc, sizeof cc);
  for (; i < n; ++i) p[i] = c;
}

}  // namespace

void DamageList::Add(TRect r) {
  if (IsEmpty(r)) return;
  for (const TRect& e : rects_) {
    if (e.Left <= r.Left && e.Top <= r.Top && r.Right <= e.Right && r.Bottom <= e.Bottom) return;
  }
  for (std::size_t i = 0; i < rects_.size();) {
    const TRect e = rects_[i];
    const TRect u = Union(e, r);
    if (Area(u) <= Area(e) + Area(r) + kJoinSlack) {
      // The joined rectangle may now reach others: it is added afresh.
      rects_[i] = rects_.back();
      rects_.pop_back();
      r = u;
      i = 0;
      continue;
    }
    ++i;
  }
  if (rects_.size() < kMaxRects) {
    rects_.push_back(r);
    return;
  }
  // A full list: r joins the rectangle it grows least.
  std::size_t best = 0;
  long growth = -1;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const long g = Area(Union(rects_[i], r)) - Area(rects_[i]);
    if (growth < 0 || g < growth) {
      growth = g;
      best = i;
    }
  }
  r = Union(rects_[best], r);
  rects_[best] = rects_.back();
  rects_.pop_back();
  Add(r);
}

Bitmap::Bitmap(int width, int height, TColor fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

void Bitmap::TrackChanges() {
  tracking_ = recording_ = true;
  changes_.Clear();
}

void Bitmap::Watch(TRect region) {
  recording_ = true;
  watches_.push_back({region, {}});
}

void Bitmap::Record(TRect r) {
  if (tracking_) changes_.Add(r);
  for (WatchedRegion& w : watches_) {
    const TRect part = Intersect(r, w.region);
    if (!IsEmpty(part)) w.changes.Add(part);
  }
}

void Bitmap::Fill(TColor c) {
  if (recording_) {
    FillRect({0, 0, width_, height_}, c);
    return;
  }
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void Bitmap::FillRect(TRect r, TColor c) {
  int x1 = std::max(r.Left, 0), y1 = std::max(r.Top, 0);
  int x2 = std::min(r.Right, width_), y2 = std::min(r.Bottom, height_);
  // A rectangle wholly right of the surface must not even point past the
  // end of a row: on the last row that is past the end of the pixels.
  if (x1 >= x2) return;
  if (!recording_) {
    for (int y = y1; y < y2; ++y) FillRow(Row(y) + x1, x2 - x1, c);
    return;
  }
  // Rows that already hold the colour are no change.
  int top = y2, bottom = y1;
  for (int y = y1; y < y2; ++y) {
    TColor* row = Row(y) + x1;
    if (!AnyDiffers(row, x2 - x1, c)) continue;
    FillRow(row, x2 - x1, c);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (top < bottom) Record({x1, top, x2, bottom});
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  RectangleWithin(x1, y1, x2, y2, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
}

void TCanvas::RectangleWithin(int x1, int y1, int x2, int y2, TRect clip) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  Bitmap& b = *bitmap_;
  // Row by row, each row's border and inside at once: a brick pass draws
  // 88 of these, and most of their pixels are already right.
  clip = Intersect(clip, {0, 0, b.Width(), b.Height()});
  const bool solid = Brush.Style() == TBrushStyle::bsSolid;
  const TColor pen = Pen.Color, brush = Brush.Color();
  if (solid && x2 - x1 >= 2 && Intersect(clip, {x1, y1, x2, y2}) == TRect{x1, y1, x2, y2}) {
    // Wholly inside: each row is checked at once, and only a row that is
    // not right yet is drawn.
    const int w = x2 - x1;
    int top = INT_MAX, bottom = INT_MIN;
    for (int y = y1; y < y2; ++y) {
      TColor* row = b.Row(y) + x1;
      if (y == y1 || y == y2 - 1) {
        if (!AnyDiffers(row, w, pen)) continue;
        FillRow(row, w, pen);
      } else {
        if (row[0] == pen && row[w - 1] == pen && !AnyDiffers(row + 1, w - 2, brush)) continue;
        row[0] = pen;
        FillRow(row + 1, w - 2, brush);
        row[w - 1] = pen;
      }
      top = std::min(top, y);
      bottom = y + 1;
    }
    if (top < bottom) b.Changed({x1, top, x2, bottom});
    return;
  }
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  for (int y = std::max(y1, clip.Top); y < std::min(y2, clip.Bottom); ++y) {
    TColor* row = b.Row(y);
    bool changed = false;
    auto span = [&](int from, int to, TColor c) {
      from = std::max(from, clip.Left);
      to = std::min(to, clip.Right);
      if (from >= to) return;
      if (to - from == 1) {
        if (row[from] == c) return;
        row[from] = c;
      } else {
        if (!AnyDiffers(row + from, to - from, c)) return;
        FillRow(row + from, to - from, c);
      }
      left = std::min(left, from);
      right = std::max(right, to);
      changed = true;
    };
    if (y == y1 || y == y2 - 1) {
      span(x1, x2, pen);
    } else {
      span(x1, x1 + 1, pen);
      if (solid) span(x1 + 1, x2 - 1, brush);
      span(x2 - 1, x2, pen);
    }
    if (changed) {
      top = std::min(top, y);
      bottom = y + 1;
    }
  }
  if (top < bottom) b.Changed({left, top, right, bottom});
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
  const std::size_t bytes = sizeof(TColor) * static_cast<std::size_t>(i1 - i0);
  int top = INT_MAX, bottom = INT_MIN;
  // A row that already holds its source's pixels is no change.
  auto row = [&](int j) {
    TColor* out = to + static_cast<std::ptrdiff_t>(dest.Top + j) * d.Width() + dest.Left + i0;
    const TColor* in = from + static_cast<std::ptrdiff_t>(src.Top + j) * source.Width() + src.Left + i0;
    if (std::memcmp(out, in, bytes) == 0) return;
    std::memmove(out, in, bytes);
    top = std::min(top, dest.Top + j);
    bottom = std::max(bottom, dest.Top + j + 1);
  };
  // Within one surface, rows are taken in the order that never reads a row
  // already overwritten.
  if (&source == &d && dest.Top > src.Top) {
    for (int j = j1 - 1; j >= j0; --j) row(j);
  } else {
    for (int j = j0; j < j1; ++j) row(j);
  }
  if (top < bottom) d.Changed({dest.Left + i0, top, dest.Left + i1, bottom});
}

}  // namespace qeb
