#include "render/ball.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace qeb {
namespace {

// Each row of the ellipse as columns: outline [0]..[1], inside [1]..[2],
// outline [2]..[3]. The top and bottom rows are all outline; below and
// above them the rows widen by one pixel each side, twice.
constexpr int kRows[kBallSize][4] = {
    {2, 6, 6, 6}, {1, 2, 6, 7}, {0, 1, 7, 8}, {0, 1, 7, 8},
    {0, 1, 7, 8}, {0, 1, 7, 8}, {1, 2, 6, 7}, {2, 6, 6, 6},
};

using Pixels4 = TColor __attribute__((vector_size(16)));

// The same rows as masks over the ball's eight columns: all ones where the
// pen draws, and where the brush does.
struct RowMasks {
  TColor pen[kBallSize][kBallSize];
  TColor brush[kBallSize][kBallSize];
};
constexpr RowMasks MakeMasks() {
  RowMasks m{};
  for (int j = 0; j < kBallSize; ++j) {
    for (int i = 0; i < kBallSize; ++i) {
      const bool outline = (i >= kRows[j][0] && i < kRows[j][1]) || (i >= kRows[j][2] && i < kRows[j][3]);
      const bool inside = i >= kRows[j][1] && i < kRows[j][2];
      m.pen[j][i] = outline ? ~TColor{0} : 0;
      m.brush[j][i] = inside ? ~TColor{0} : 0;
    }
  }
  return m;
}
constexpr RowMasks kMasks = MakeMasks();

}  // namespace

void DrawBall(TCanvas& canvas, int x, int y) {
  Bitmap& b = canvas.Surface();
  const TColor pen = canvas.Pen.Color, brush = canvas.Brush.Color();
  const bool filled = canvas.Brush.Style() == TBrushStyle::bsSolid;
  if (x >= 0 && y >= 0 && x + kBallSize <= b.Width() && y + kBallSize <= b.Height()) {
    // Wholly on the surface, as the ball nearly always is: each row is two
    // vectors of four pixels, blended with the row's masks.
    const Pixels4 p = {pen, pen, pen, pen};
    const Pixels4 q = filled ? Pixels4{brush, brush, brush, brush} : Pixels4{0, 0, 0, 0};
    const Pixels4 fill = filled ? Pixels4{~TColor{0}, ~TColor{0}, ~TColor{0}, ~TColor{0}} : Pixels4{0, 0, 0, 0};
    Pixels4 diff = {0, 0, 0, 0};
    for (int j = 0; j < kBallSize; ++j) {
      TColor* row = b.Row(y + j) + x;
      for (int h = 0; h < 2; ++h) {
        Pixels4 pm, bm, old;
        std::memcpy(&pm, &kMasks.pen[j][4 * h], sizeof pm);
        std::memcpy(&bm, &kMasks.brush[j][4 * h], sizeof bm);
        bm &= fill;
        std::memcpy(&old, row + 4 * h, sizeof old);
        const Pixels4 now = (old & ~(pm | bm)) | (p & pm) | (q & bm);
        diff |= now ^ old;
        std::memcpy(row + 4 * h, &now, sizeof now);
      }
    }
    // The box as the change: a ball that changed anything nearly always
    // changed all its rows.
    if ((diff[0] | diff[1] | diff[2] | diff[3]) != 0) b.Changed({x, y, x + kBallSize, y + kBallSize});
    return;
  }
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  for (int j = 0; j < kBallSize; ++j) {
    const int py = y + j;
    if (py < 0 || py >= b.Height()) continue;
    const int* r = kRows[j];
    const int from = std::max(x + r[0], 0), to = std::min(x + r[3], b.Width());
    TColor* row = b.Row(py);
    bool changed = false;
    for (int px = from; px < to; ++px) {
      const int i = px - x;
      const bool inside = i >= r[1] && i < r[2];
      if (inside && !filled) continue;
      const TColor c = inside ? brush : pen;
      changed |= row[px] != c;
      row[px] = c;
    }
    if (!changed) continue;
    left = std::min(left, from);
    right = std::max(right, to);
    top = std::min(top, py);
    bottom = py + 1;
  }
  if (top < bottom) b.Changed({left, top, right, bottom});
}

}  // namespace qeb
