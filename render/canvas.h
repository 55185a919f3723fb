#pragma once
// A drawing surface of our own with exactly the pixel rules the game was
// drawn with: rectangles leave their right and bottom edge out, lines leave
// their end pixel out, a clear brush leaves insides and text backgrounds
// alone, and nothing outside the surface is ever read or written.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qeb {

// 0x00RRGGBB, the colours as the game writes them (#RRGGBB).
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// (Left, Top)-(Right, Bottom), right and bottom edges excluded.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Where a surface's pixels changed: a short list of rectangles that together
// hold every changed pixel. A rectangle that adds little to one already
// listed joins it, and once kMaxRects are listed a new one joins the one it
// grows least, so the list stays short whatever is drawn and still leaves
// scattered changes (the ball here, a capsule there) apart.
class DamageList {
 public:
  static constexpr std::size_t kMaxRects = 16;
  void Add(TRect r);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<TRect>& Rects() const { return rects_; }

 private:
  std::vector<TRect> rects_;
};

// A plain 32-bit pixel buffer.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, TColor fill = clBlack);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  TColor Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Clipped: a pixel outside the surface is dropped.
  void SetPixel(int x, int y, TColor c) {
    if (!Contains(x, y)) return;
    TColor& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    if (p == c) return;
    p = c;
    if (recording_) Record({x, y, x + 1, y + 1});
  }
  // Writes through these are not recorded as changes (see TrackChanges).
  const std::vector<TColor>& Pixels() const { return pixels_; }
  std::vector<TColor>& Pixels() { return pixels_; }
  TColor* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
  void Fill(TColor c);
  // Fills the part of r that lies on the surface.
  void FillRect(TRect r, TColor c);

  // For the images the window shows, so that only what changed is put on the
  // screen: from TrackChanges on (the window's picture asks for it once it
  // shows the image), every drawing call that changes pixels adds the
  // rectangle holding its changes to Changes(). Pixels that a call writes
  // with the colour they already have are no change.
  void TrackChanges();
  DamageList& Changes() { return changes_; }
  // A region whose changes are kept apart, for a drawer that keeps it in a
  // known state and mends only what was touched: the part of each change
  // inside the i-th region watched goes to WatchedChanges(i).
  void Watch(TRect region);
  DamageList& WatchedChanges(std::size_t i = 0) { return watches_[i].changes; }
  // Drawing code that writes through Row itself reports its changes here.
  void Changed(TRect r) {
    if (recording_) Record(r);
  }

 private:
  void Record(TRect r);

  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;
  struct WatchedRegion {
    TRect region;
    DamageList changes;
  };
  bool tracking_ = false;
  bool recording_ = false;  // tracking or watching
  DamageList changes_;
  std::vector<WatchedRegion> watches_;
};

enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
};

// Setting the brush colour makes a clear brush solid again, as the game's
// toolkit did; the game relies on it (a black fill after clear-brush text).
class TBrush {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c) {
    color_ = c;
    style_ = TBrushStyle::bsSolid;
  }
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s) { style_ = s; }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
};

struct TFont {
  TColor Color = clBlack;
  bool Bold = false;  // the only style the game switches (fsBold)
};

class TCanvas {
 public:
  explicit TCanvas(Bitmap& bitmap) : bitmap_(&bitmap) {}

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;

  // Border x1..x2-1, y1..y2-1 in the pen colour, inside in the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  // The pixels of that Rectangle which lie in clip, and no others.
  void RectangleWithin(int x1, int y1, int x2, int y2, TRect clip);
  // The ellipse inscribed in the same box as Rectangle, outlined and filled alike.
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y) { PenPos = {x, y}; }
  // A line in the pen colour from PenPos up to, not including, (x, y).
  void LineTo(int x, int y);
  // Text given in code page 1252, top-left corner of its cell at (x, y).
  // With a solid brush the cell is filled first; with a clear one only the
  // letters are drawn. Moves PenPos to the end of the text.
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  // Copies source rectangle src of image onto dest (same size); whatever
  // lies outside either surface is skipped.
  void CopyRect(TRect dest, const Bitmap& source, TRect src);

  Bitmap& Surface() { return *bitmap_; }
  const Bitmap& Surface() const { return *bitmap_; }

 private:
  Bitmap* bitmap_;
};

// An image component: a surface with its canvas. Refresh shows it at once
// through whatever the window hooks up.
class TImage {
 public:
  TImage(int width, int height) : Picture(width, height), Canvas(Picture) {}
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;

  int Width() const { return Picture.Width(); }
  int Height() const { return Picture.Height(); }
  void Refresh() {
    if (OnRefresh) OnRefresh();
  }

  Bitmap Picture;
  TCanvas Canvas;
  std::function<void()> OnRefresh;
};

}  // namespace qeb
