// The paddle, the picture the player watches all game long, drawn pixel by
// pixel: a steel bar with round ends, lit from above, a flag laid on its
// left end and the maker's letters stamped into it. The three size
// classes differ only in the length of the bar; the flag keeps its place
// at the left end and the letters are centred in the stretch between the
// flag and the right end, so every class reads alike.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/palette.h"
#include "tools/gen_atlas/pieces.h"

namespace gen {

namespace {

constexpr int kRowsHigh = 11;

// How far each row is set in at both ends: a half circle of 11 rows,
// stepping in by 1, 2 and 3 pixels, so the ends read round, not cut off.
constexpr std::array<int, kRowsHigh> kInset = {3, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3};

// The bar's rows from the top: the outline, a bright edge catching the
// light, the face of the metal darkening downwards, a band of light thrown
// back from below, two rows of shade on the rounded underside, the outline.
constexpr std::array<TColor, kRowsHigh> kRow = {
    Rgb(44, 48, 58),    Rgb(222, 226, 234), Rgb(204, 209, 218), Rgb(188, 193, 203),
    Rgb(176, 181, 191), Rgb(164, 169, 180), Rgb(152, 157, 168), Rgb(166, 171, 182),
    Rgb(122, 127, 139), Rgb(88, 93, 106),   Rgb(30, 33, 42)};
constexpr TColor kGlint = Rgb(255, 255, 255);
constexpr TColor kInk = Rgb(20, 34, 130);

// The letters, 5 rows high: ink 'X'.
const std::vector<std::string> kQ = {".XXX.", "X...X", "X...X", "X..X.", ".XX.X"};
const std::vector<std::string> kE = {"XXX", "X..", "XX.", "X..", "XXX"};
const std::vector<std::string> kB = {"XXX.", "X..X", "XXX.", "X..X", "XXX."};
constexpr int kLetterTop = 3;  // rows 3..7, the middle of the bar's face
constexpr int kLettersWide = 5 + 1 + 3 + 1 + 4;

// The flag: three stripes of two rows, rows 2..7, with a shadow on the
// metal below and to its right, so it lies on the bar rather than in a
// hole cut into it.
constexpr int kFlagLeft = 4;
constexpr int kFlagWide = 6;
constexpr int kFlagTop = 2;
constexpr std::array<TColor, 3> kStripes = {Rgb(255, 255, 255), Rgb(28, 70, 210), Rgb(220, 32, 36)};

bool Inside(int w, int x, int y) { return x >= kInset[y] && x < w - kInset[y]; }

// Stamps a letter: the ink, and the metal just below each stroke caught by
// the light, as if pressed into the bar.
void Stamp(Bitmap& b, int x0, int y0, const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  auto ink = [&](int i, int j) { return j >= 0 && j < h && rows[j][i] == 'X'; };
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i < w; ++i) {
      if (ink(i, j)) {
        b.SetPixel(x0 + i, y0 + j, kInk);
      } else if (ink(i, j - 1)) {
        b.SetPixel(x0 + i, y0 + j, Shade(b.Pixel(x0 + i, y0 + j), 1.3));
      }
    }
}

}  // namespace

void DrawPaddle(Bitmap& b, TRect r) {
  const int w = r.Width();
  b.FillRect(r, kBlack);
  for (int y = 0; y < kRowsHigh; ++y)
    for (int x = 0; x < w; ++x) {
      if (!Inside(w, x, y)) continue;
      // The outline: the first and last rows, and every pixel of the body
      // with a pixel outside it beside, above or below.
      const bool edge = y == 0 || y == kRowsHigh - 1 || !Inside(w, x - 1, y) || !Inside(w, x + 1, y) ||
                        !Inside(w, x, y - 1) || !Inside(w, x, y + 1);
      TColor c = edge ? (y < kRowsHigh / 2 ? kRow[0] : kRow[kRowsHigh - 1]) : kRow[y];
      if (!edge) {
        // The round ends turn away from the light: darker towards the tips.
        const int from_end = std::min(x - kInset[y], w - 1 - kInset[y] - x);
        if (from_end == 1) c = Shade(c, 0.84);
        if (from_end == 2) c = Shade(c, 0.93);
      }
      b.SetPixel(r.Left + x, r.Top + y, c);
    }
  // A glint on the bright edge, near the left end where the light falls.
  for (int x = kFlagLeft + kFlagWide + 3; x < kFlagLeft + kFlagWide + 7; ++x) b.SetPixel(r.Left + x, r.Top + 1, kGlint);

  // The flag and its shadow.
  const int fx = r.Left + kFlagLeft, fy = r.Top + kFlagTop;
  for (int y = fy + 1; y <= fy + 6; ++y) b.SetPixel(fx + kFlagWide, y, Shade(b.Pixel(fx + kFlagWide, y), 0.72));
  for (int x = fx + 1; x < fx + kFlagWide; ++x) b.SetPixel(x, fy + 6, Shade(b.Pixel(x, fy + 6), 0.72));
  for (int s = 0; s < 3; ++s) b.FillRect({fx, fy + 2 * s, fx + kFlagWide, fy + 2 + 2 * s}, kStripes[s]);

  // The letters, centred between the flag's shadow and the round right
  // end, whose 3 columns stay clear.
  const int from = kFlagLeft + kFlagWide + 1, to = w - 3;
  const int lx = r.Left + from + (to - from - kLettersWide) / 2;
  Stamp(b, lx, r.Top + kLetterTop, kQ);
  Stamp(b, lx + 6, r.Top + kLetterTop, kE);
  Stamp(b, lx + 10, r.Top + kLetterTop, kB);
}

}  // namespace gen
