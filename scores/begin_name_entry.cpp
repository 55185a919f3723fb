#include "app/form.h"

namespace qeb {

// Opens the name box when the score earns a place among the best players.
// Returns false, with nothing drawn and nothing changed, when it does not.
bool TForm1::BeginNameEntry() {
  // A game that scored nothing never enters the table, even an empty one.
  const bool qualifies = (Score >= 1 && ScoreCount < kScoreSlots) ||
                         (ScoreCount == kScoreSlots && ScoreValues[kScoreSlots] < Score);
  if (!qualifies) return false;

  TCanvas& c = Pad.Canvas;
  c.Font.Color = clWhite;
  c.Brush.SetStyle(TBrushStyle::bsClear);
  BlitToPad(kNameBox, {50, 140});
  c.TextOut(62, 163, "_");

  NameEntry = true;
  // The tick no longer runs, so nothing else would show the box.
  Pad.Refresh();
  TypedName.clear();
  return true;
}

}  // namespace qeb
