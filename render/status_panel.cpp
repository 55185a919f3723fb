#include <string>

#include "app/form.h"

namespace qeb {

void TForm1::DrawPanelBackground() {
  // The panel's last atlas row falls below Ind and is clipped.
  BlitToPanel(kPanelBackground, {0, 0});
}

void TForm1::DrawLevelMarkers() {
  BlitToPanel(kMarkerStrip, {1, 30});  // every slot dim again
  for (int k = 1; k <= kZodiacBoards; ++k) {
    if (Board.Level >= k) BlitToPanel(kLevelMarkers[k], {kLevelMarkers[k].Left, 35});
  }
  if (Board.Level >= kFlashBoard) BlitToPanel(kBossMarker, {99, 32});
}

void TForm1::DrawStatusPanel() {
  TCanvas& ind = Ind.Canvas;

  BlitToPanel(kLivesBoxBackground, {2, 3});
  // One mark of 5 pixels per life. Past 28 lives the source would run off
  // the atlas; the copy then takes only what the atlas holds.
  if (Board.Lives > 0) BlitToPanel(LivesBar(Board.Lives), {3, 4});

  std::string text = std::to_string(Score);
  if (text.size() < 6) text = std::string(6 - text.size(), '0') + text;

  ind.Brush.SetStyle(TBrushStyle::bsClear);
  ind.Font.Color = 0xFFFFFF;

  BlitToPanel(kScoreBoxBackground, {160, 10});
  ind.TextOut(170, 10, text);

  if (SoundOn) {
    BlitToPanel(kSoundOnIcon, {65, 6});
  } else {
    BlitToPanel(kSoundOffIcon, {65, 6});  // the bare background
  }

  BlitToPanel(kNetBoxBackground, {97, 6});
  if (NetSeconds > 0) ind.TextOut(105, 10, std::to_string(NetSeconds));

  ind.Brush.SetStyle(TBrushStyle::bsSolid);
}

}  // namespace qeb
