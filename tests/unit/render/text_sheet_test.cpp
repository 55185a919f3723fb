// Every letter the game can draw, in both faces, against a picture of how
// the game has always drawn it: a typed name may hold any character of code
// page 1252, so the whole code page is on the sheet, each character over the
// solid cell TextOut fills first (its width is the advance, its height the
// line's), followed by the strings the screens show. The picture is
// tests/unit/fixtures/text-sheet.png; with QEB_TEXT_SHEET set, the test
// also writes the sheet it drew to that file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/canvas.h"
#include "render/png.h"
#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

constexpr int kCell = 24;          // room for letters that reach left of or above their cell
constexpr int kGlyphRows = 16;     // 16 x 16 characters per face
constexpr int kLine = 16;
constexpr TColor kCellA = 0x203060, kCellB = 0x602030, kInk = 0xFFFFFF;

const char* const kStrings[] = {
    "The end...", ";-)", "B e s t   P l a y e r s:", "Control:", "Arrows", "Space", "M", "S", "Pause",
    "- Moving", "- Release Ball", "- On/Off Automoving", "- On/Off Sound", "- Pause", "2000.09.04",
    "START", "SCORE", "TOP-7", "HELP", "qt.example.org", "qt@example.org", "1000000  48211  20",
    "\xC9lan \xD6rjan_", "Jay \x80\x85\x99 \xDF\xE6\xF8\xFF",
};
constexpr int kStringCount = sizeof kStrings / sizeof kStrings[0];

Bitmap DrawSheet() {
  const int faces_height = 2 * kGlyphRows * kCell;
  Bitmap b(16 * kCell, faces_height + kStringCount * kLine + 8, clBlack);
  TCanvas c(b);
  c.Font.Color = kInk;
  for (int face = 0; face < 2; ++face) {
    c.Font.Bold = face == 1;
    for (int ch = 0; ch < 256; ++ch) {
      const int col = ch % 16, row = ch / 16;
      c.Brush.SetColor((col + row) % 2 ? kCellA : kCellB);
      c.TextOut(col * kCell + 6, (face * kGlyphRows + row) * kCell + 6, std::string(1, static_cast<char>(ch)));
    }
  }
  for (int i = 0; i < kStringCount; ++i) {
    const int y = faces_height + 4 + i * kLine;
    for (int face = 0; face < 2; ++face) {
      c.Font.Bold = face == 1;
      c.Brush.SetColor(face ? kCellA : kCellB);
      c.TextOut(4 + face * 8 * kCell, y, kStrings[i]);
    }
  }
  return b;
}

TEST(TextSheet, EveryCharacterInBothFacesDrawsAsItAlwaysHas) {
  const Bitmap sheet = DrawSheet();
  const char* out = std::getenv("QEB_TEXT_SHEET");
  if (out && *out) WritePngFile(sheet, out);
  const Bitmap want = ReadPngFile(std::string(QEB_SOURCE_DIR) + "/tests/unit/fixtures/text-sheet.png");
  EXPECT_TRUE(SamePixels(want, sheet));
}

}  // namespace
}  // namespace qeb::test
