// The zodiac signs of the panel's marker row, drawn pixel by pixel at the
// size they are shown: one-pixel lines, seven rows high, the same strokes
// as the emblems with every curve laid on the pixel grid by hand, so that
// each sign tells itself apart from its neighbours at a glance.
#include <array>
#include <string>
#include <vector>

#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/pieces.h"

namespace gen {

namespace {

using Rows = std::vector<std::string>;

// In the order of Sign, Aries first; 'X' is ink.
const std::array<Rows, 12> kMarkerSigns = {{
    // Aries: two horns curling out of one stem.
    {".XX...XX.", "X..X.X..X", "X...X...X", "....X....", "....X....", "....X....", "....X...."},
    // Taurus: a ring under the crescent of its horns.
    {"X.......X", ".XX...XX.", "...XXX...", "..X...X..", "..X...X..", "..X...X..", "...XXX..."},
    // Gemini: two pillars under a lintel, on a sill.
    {"XXXXXXX", ".X...X.", ".X...X.", ".X...X.", ".X...X.", ".X...X.", "XXXXXXX"},
    // Cancer: two curls, one turned round the other.
    {"..XXXXX..", "XX.....X.", "XX.......", ".........", ".......XX", ".X.....XX", "..XXXXX.."},
    // Leo: a small ring, and the mane going up, over and down to a flick.
    {"...XXX...", "..X...X..", ".XX...X..", "X..X..X..", "X..X..X..", ".XX...X.X", ".......X."},
    // Virgo: three stems joined at the top, a loop on the last.
    {".XX.XX...", "X..X..XX.", "X..X..X.X", "X..X..X.X", "X..X..XX.", "X..X..X..", ".....X..."},
    // Libra: the setting sun over the horizon.
    {"...XXX...", "..X...X..", "..X...X..", "XXX...XXX", ".........", "XXXXXXXXX"},
    // Scorpio: three stems joined at the top, the last with its sting.
    {".XX.XX.....", "X..X..X....", "X..X..X....", "X..X..X.XXX", "X..X..X..XX", "X..X..X.X.X",
     ".......X..."},
    // Sagittarius: the arrow, and the bar across its shaft.
    {"...XXXX", ".....XX", "....X.X", ".X.X...", "..X....", ".X.X...", "X......"},
    // Capricorn: a hooked stem, an arch down into a long stem that curls
    // away under a ring.
    {"X.XX.....", ".X..X....", ".X..X.XX.", ".X..XX..X", "....X...X", "...X.XXX.", ".XX......"},
    // Aquarius: two waves.
    {"..X...X..", ".X.X.X.X.", "X...X...X", ".........", "..X...X..", ".X.X.X.X.", "X...X...X"},
    // Pisces: two arcs back to back, tied by a bar.
    {"X.......X", ".X.....X.", ".X.....X.", "XXXXXXXXX", ".X.....X.", ".X.....X.", "X.......X"},
}};

}  // namespace

void DrawMarkerSign(Bitmap& b, TRect slot, Sign sign, TColor ink, TColor shadow) {
  const Rows& rows = kMarkerSigns[static_cast<int>(sign)];
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  // Inside the slot's frame; the first row inside is left to the slot's
  // own light, so the sign sits on the seven rows below it.
  const int x0 = slot.Left + (slot.Width() - w) / 2;
  const int y0 = slot.Top + 2 + (7 - h + 1) / 2;
  auto inked = [&](int i, int j) {
    return j >= 0 && j < h && i >= 0 && i < w && rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == 'X';
  };
  // A shadow one pixel down and to the right sets the lines off the
  // ground; it never covers the line itself.
  if (shadow != ink)
    for (int j = 0; j <= h; ++j)
      for (int i = 0; i <= w; ++i)
        if (!inked(i, j) && inked(i - 1, j - 1) && x0 + i < slot.Right - 1 && y0 + j < slot.Bottom - 1)
          b.SetPixel(x0 + i, y0 + j, shadow);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (inked(i, j)) b.SetPixel(x0 + i, y0 + j, ink);
}

}  // namespace gen
