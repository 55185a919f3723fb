// The lettering of the name box, the small maker's logo and the game-over
// plate, drawn pixel by pixel in alphabets of the game's own: whole pixels
// only, so no letter has a grey fringe, each alphabet made for the one size
// it is shown at.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/pieces.h"

namespace gen {

namespace {

using Rows = std::vector<std::string>;
using Alphabet = std::map<char, Rows>;

// A bold hand of two-pixel stems, capitals 7 rows high and lower case 5,
// with 2 rows below the line for the tail of the y: the caption "Enter
// your name:". Every letter is 9 rows, its top row level with the
// capitals'.
const Alphabet kCaption = {
    {'E', {"XXXXXX", "XX....", "XX....", "XXXXX.", "XX....", "XX....", "XXXXXX", "......", "......"}},
    {'n', {"......", "......", "XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "......", "......"}},
    {'t', {".XX..", ".XX..", "XXXXX", ".XX..", ".XX..", ".XX..", "..XXX", ".....", "....."}},
    {'e', {"......", "......", ".XXXX.", "XX..XX", "XXXXXX", "XX....", ".XXXX.", "......", "......"}},
    {'r', {".....", ".....", "XX.XX", "XXX..", "XX...", "XX...", "XX...", ".....", "....."}},
    {'y', {"......", "......", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX", "....XX", ".XXXX."}},
    {'o', {"......", "......", ".XXXX.", "XX..XX", "XX..XX", "XX..XX", ".XXXX.", "......", "......"}},
    {'u', {"......", "......", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX", "......", "......"}},
    {'a', {"......", "......", ".XXXX.", "....XX", ".XXXXX", "XX..XX", ".XXXXX", "......", "......"}},
    {'m', {"..........", "..........", "XXXXXXXXX.", "XX..XX..XX", "XX..XX..XX", "XX..XX..XX", "XX..XX..XX",
           "..........", ".........."}},
    {':', {"..", "..", "XX", "XX", "..", "XX", "XX", "..", ".."}},
    {' ', {"...", "...", "...", "...", "...", "...", "...", "...", "..."}},
};

// Small capitals of one-pixel strokes, 5 rows high: the maker's name in
// the small logo.
const Alphabet kSmallCaps = {
    {'Q', {".XX.", "X..X", "X..X", "X.X.", ".X.X"}},
    {'E', {"XXX", "X..", "XX.", "X..", "XXX"}},
    {'B', {"XX.", "X.X", "XX.", "X.X", "XX."}},
    {'W', {"X...X", "X...X", "X.X.X", "X.X.X", ".X.X."}},
    {'O', {".XX.", "X..X", "X..X", "X..X", ".XX."}},
    {'R', {"XXX.", "X..X", "XXX.", "X.X.", "X..X"}},
    {'K', {"X..X", "X.X.", "XX..", "X.X.", "X..X"}},
    {'S', {".XXX", "X...", ".XX.", "...X", "XXX."}},
    {' ', {"..", "..", "..", "..", ".."}},
};

// Heavy capitals of three-pixel stems and two-row bars, 13 rows high: the
// words on the game-over plate.
const Alphabet kPlate = {
    {'G', {"..XXXXXX..", ".XXXXXXXX.", "XXX....XXX", "XXX.......", "XXX.......", "XXX.......", "XXX..XXXXX",
           "XXX..XXXXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", ".XXXXXXXX.", "..XXXXXX.."}},
    {'A', {"...XXXX...", "..XXXXXX..", ".XXX..XXX.", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXXXXXXXXX",
           "XXXXXXXXXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX"}},
    {'M', {"XXX.....XXX", "XXXX...XXXX", "XXXXX.XXXXX", "XXX.XXX.XXX", "XXX..X..XXX", "XXX.....XXX",
           "XXX.....XXX", "XXX.....XXX", "XXX.....XXX", "XXX.....XXX", "XXX.....XXX", "XXX.....XXX",
           "XXX.....XXX"}},
    {'E', {"XXXXXXXXX", "XXXXXXXXX", "XXX......", "XXX......", "XXX......", "XXXXXXXX.", "XXXXXXXX.",
           "XXX......", "XXX......", "XXX......", "XXX......", "XXXXXXXXX", "XXXXXXXXX"}},
    {'O', {"..XXXXXX..", ".XXXXXXXX.", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX",
           "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", ".XXXXXXXX.", "..XXXXXX.."}},
    {'V', {"XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXX....XXX",
           ".XXX..XXX.", ".XXX..XXX.", "..XXXXXX..", "..XXXXXX..", "...XXXX...", "....XX...."}},
    {'R', {"XXXXXXXX..", "XXXXXXXXX.", "XXX....XXX", "XXX....XXX", "XXX....XXX", "XXXXXXXXX.", "XXXXXXXX..",
           "XXX..XXX..", "XXX...XXX.", "XXX...XXX.", "XXX....XXX", "XXX....XXX", "XXX....XXX"}},
    {' ', {"......", "......", "......", "......", "......", "......", "......", "......", "......", "......",
           "......", "......", "......"}},
};

// The text set in an alphabet with gap columns between letters, as one
// picture of rows.
Rows Set(const Alphabet& alphabet, const std::string& text, int gap) {
  Rows out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Rows& letter = alphabet.at(text[i]);
    for (const std::string& row : letter)
      if (row.size() != letter[0].size() || (!out.empty() && letter.size() != out.size()))
        throw std::logic_error(std::string("a ragged letter ") + text[i]);
    if (out.empty()) out.assign(letter.size(), "");
    for (std::size_t j = 0; j < letter.size(); ++j) {
      if (i > 0) out[j] += std::string(static_cast<std::size_t>(gap), '.');
      out[j] += letter[j];
    }
  }
  return out;
}

bool At(const Rows& rows, int i, int j) {
  return j >= 0 && j < static_cast<int>(rows.size()) && i >= 0 && i < static_cast<int>(rows[0].size()) &&
         rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == 'X';
}

int Width(const Rows& rows) { return static_cast<int>(rows[0].size()); }

}  // namespace

void DrawNameCaption(Bitmap& b, int x, int y, TColor ink, TColor shadow) {
  const Rows text = Set(kCaption, "Enter your name:", 1);
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < static_cast<int>(text.size()); ++j)
      for (int i = 0; i < Width(text); ++i)
        if (At(text, i, j)) b.SetPixel(x + i + (pass == 0), y + j + (pass == 0), pass == 0 ? shadow : ink);
}

int SmallMakerWordsWidth() { return Width(Set(kSmallCaps, "QEB WORKS", 1)); }

void DrawSmallMakerWords(Bitmap& b, int x, int y, TColor ink) {
  const Rows text = Set(kSmallCaps, "QEB WORKS", 1);
  for (int j = 0; j < static_cast<int>(text.size()); ++j)
    for (int i = 0; i < Width(text); ++i)
      if (At(text, i, j)) b.SetPixel(x + i, y + j, ink);
}

void DrawGameOverWords(Bitmap& b, TRect plate) {
  const Rows text = Set(kPlate, "GAME OVER", 2);
  const int w = Width(text), h = static_cast<int>(text.size());
  const int x0 = plate.Left + (plate.Width() - w) / 2, y0 = plate.Top + (plate.Height() - h) / 2;
  // A dark outline all round, corners included, so the red stands off the
  // grey plate.
  for (int j = -1; j <= h; ++j)
    for (int i = -1; i <= w; ++i) {
      bool near = false;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) near = near || At(text, i + di, j + dj);
      if (near && !At(text, i, j)) b.SetPixel(x0 + i, y0 + j, Rgb(70, 0, 0));
    }
  // The red, bright at the top and deep at the foot, each stroke's upper
  // edge catching the light.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      if (!At(text, i, j)) continue;
      TColor c = Ramp({Rgb(255, 96, 70), Rgb(236, 24, 12), Rgb(160, 0, 0)}, j / double(h - 1));
      if (!At(text, i, j - 1)) c = Shade(c, 1.35);
      b.SetPixel(x0 + i, y0 + j, c);
    }
}

}  // namespace gen
