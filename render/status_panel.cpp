#include <string>

#include "app/form.h"

namespace qeb {
namespace {

// The lit marker of each board, cut from the icon row of the atlas (x from,
// x to); each is copied to the same x on the panel. Boards 1 to 6 fill the
// slot row from the left and 7 to 12 from the right, leaving the middle slot
// to the boss.
struct MarkerIcon {
  int Left;
  int Right;
};
constexpr MarkerIcon kMarkerIcons[13] = {
    {0, 0},  // (no board 0)
    {2, 17},    {18, 33},   {34, 48},   {50, 64},   {67, 80},   {82, 96},
    {208, 222}, {192, 206}, {176, 190}, {160, 174}, {144, 158}, {128, 142},
};

}  // namespace

void TForm1::DrawPanelBackground() {
  // The panel's last atlas row falls below Ind and is clipped.
  BlitToPanel(0, 11, 224, 62, 0, 0);
}

void TForm1::DrawLevelMarkers() {
  BlitToPanel(1, 41, 224, 61, 1, 30);  // every slot dim again
  for (int k = 1; k <= 12; ++k) {
    if (Board.Level >= k) BlitToPanel(kMarkerIcons[k].Left, 61, kMarkerIcons[k].Right, 71, kMarkerIcons[k].Left, 35);
  }
  if (Board.Level >= 13) BlitToPanel(224, 0, 251, 16, 99, 32);
}

void TForm1::DrawStatusPanel() {
  TCanvas& ind = Ind.Canvas;

  BlitToPanel(2, 14, 59, 36, 2, 3);
  // One mark of 5 pixels per life. Past 28 lives the source would run off
  // the atlas; the copy then takes only what the atlas holds.
  if (Board.Lives > 0) BlitToPanel(227, 33, 227 + 5 * Board.Lives, 53, 3, 4);

  std::string text = std::to_string(Score);
  if (text.size() < 6) text = std::string(6 - text.size(), '0') + text;

  ind.Brush.SetStyle(TBrushStyle::bsClear);
  ind.Font.Color = 0xFFFFFF;

  BlitToPanel(160, 21, 222, 34, 160, 10);
  ind.TextOut(170, 10, text);

  if (SoundOn) {
    BlitToPanel(224, 246, 244, 261, 65, 6);
  } else {
    BlitToPanel(246, 246, 266, 261, 65, 6);  // the bare background
  }

  BlitToPanel(97, 17, 127, 33, 97, 6);
  if (NetSeconds > 0) ind.TextOut(105, 10, std::to_string(NetSeconds));

  ind.Brush.SetStyle(TBrushStyle::bsSolid);
}

}  // namespace qeb
