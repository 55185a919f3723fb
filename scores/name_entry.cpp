#include <exception>
#include <utility>

#include "app/form.h"
#include "app/virtual_keys.h"
#include "render/glyphs.h"

namespace qeb {
namespace {

// The name stops growing once it is this wide in the bold face; the test is
// made before a character is added, so a name can pass it by one character.
constexpr int kNameWidthLimit = 83;

}  // namespace

void TForm1::FormKeyPress(char Key) {
  if (!NameEntry) return;
  const auto code = static_cast<unsigned char>(Key);

  // Label2 holds the name in the bold 8-point face and so measures it; the
  // name typed so far is what it holds, so the first character of a new
  // entry is always taken, whatever was entered before.
  if (code >= 32 && GameGlyphs().Width(TypedName, true) < kNameWidthLimit) TypedName += Key;
  if (Key == chBackspace && !TypedName.empty()) TypedName.pop_back();

  BlitToPad(kNameBox, {50, 140});
  Pad.Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  Pad.Canvas.Font.Color = clWhite;
  Pad.Canvas.TextOut(62, 163, TypedName + "_");
  Pad.Refresh();

  if (Key == chEnter && TypedName.size() >= 2) {
    NameEntry = false;
    InsertScore();
    Notebook1.PageIndex = kTitlePage;
  }
  Label2.Caption = TypedName;
}

void TForm1::InsertScore() {
  int slot = 7;
  if (ScoreCount < 7) slot = ++ScoreCount;
  ScoreValues[slot] = Score;
  ScoreNames[slot] = TypedName;
  ScoreLevels[slot] = Board.Level;

  // Strictly greater: a new score stays below every older equal one.
  for (int i = ScoreCount; i > 1 && ScoreValues[i] > ScoreValues[i - 1]; --i) {
    std::swap(ScoreValues[i], ScoreValues[i - 1]);
    std::swap(ScoreNames[i], ScoreNames[i - 1]);
    std::swap(ScoreLevels[i], ScoreLevels[i - 1]);
  }

  ShowScores = true;
  ApplyLabelRule();

  // A save that fails is reported, and the player still gets the title page
  // with the new table rather than a dead playfield. The entry stays in the
  // table and reaches the file with the next save that succeeds, at the
  // latest at shutdown.
  try {
    SaveScores();
  } catch (const std::exception& e) {
    platform().ShowMessage(e.what());
  }
  DrawInfoBox();
}

}  // namespace qeb
