#include <string>

#include "app/form.h"

namespace qeb {
namespace {

// The addresses go to the desktop's open operation and into a mailto: link
// with a query of its own, so a build setting with a blank, a quote or a
// query character of its own could open something else; such a build fails.
consteval bool PlainAddress(const char* s) {
  if (*s == '\0') return false;
  for (; *s != '\0'; ++s) {
    const char ch = *s;
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '.' || ch == '-' || ch == '_' || ch == '@' || ch == '/' || ch == ':' || ch == '~';
    if (!ok) return false;
  }
  return true;
}
static_assert(PlainAddress(QEB_WEB_ADDRESS), "QEB_WEB_ADDRESS must be a plain address");
static_assert(PlainAddress(QEB_MAIL_ADDRESS), "QEB_MAIL_ADDRESS must be a plain address");

}  // namespace

void TForm1::DrawTitleBackground() {
  TCanvas& c = Zzas.Canvas;
  c.Pen.Color = 0x000000;
  c.Brush.SetColor(0x000000);
  c.Rectangle(0, 0, Zzas.Width(), Zzas.Height());
  BlitToTitle(kTitleLogo, {0, 0});
  // The footer is one row taller than the room left for it; that row is
  // clipped.
  BlitToTitle(kTitleFooter, {0, Zzas.Height() - 60});
}

void TForm1::DrawInfoBox() {
  TCanvas& c = Zzas.Canvas;
  // Always clear the whole box first, so nothing of the other mode remains.
  c.Brush.SetStyle(TBrushStyle::bsSolid);
  c.Pen.Color = 0x000000;
  c.Brush.SetColor(0x000000);
  c.Rectangle(10, 60, 223, 197);
  if (!ShowScores) DrawHelp();
  if (ScoreCount == 0 || !ShowScores) return;

  c.Brush.SetStyle(TBrushStyle::bsClear);
  c.Font.Color = 0xFF0000;
  c.TextOut(42, 70, "B e s t   P l a y e r s:");
  const int count = ScoreCount < kScoreSlots ? ScoreCount : kScoreSlots;
  for (int i = 1; i <= count; ++i) {
    const int y = 77 + 13 * i;
    std::string score = std::to_string(ScoreValues[i]);
    if (score.size() < 6) score = std::string(6 - score.size(), '0') + score;
    c.Font.Color = i == 1 ? 0x80FF80 : 0x00FF00;
    c.TextOut(12, y, ScoreNames[i]);
    c.Font.Color = 0xFFFF00;
    c.TextOut(168, y, score);
    // The boss board counts as board 13, so the boards after it are shown
    // one lower than their number.
    int level = ScoreLevels[i];
    if (level == kBossBoard) {
      level = kFlashBoard;
    } else if (level > kBossBoard) {
      level -= 1;
    }
    c.Font.Color = 0xFF00FF;
    c.TextOut(148, y, std::to_string(level));
  }
}

void TForm1::DrawHelp() {
  TCanvas& c = Zzas.Canvas;
  c.Brush.SetStyle(TBrushStyle::bsClear);
  c.Font.Color = 0xFF0000;
  c.TextOut(50, 60, "Control:");

  c.Font.Color = 0x00FF00;
  c.TextOut(12, 80, "Arrows");
  c.TextOut(12, 93, "Space");
  c.TextOut(12, 106, "M");
  c.TextOut(12, 119, "S");
  c.TextOut(12, 132, "Pause");

  c.Font.Bold = false;
  c.TextOut(67, 80, "- Moving");
  c.TextOut(67, 93, "- Release Ball");
  c.TextOut(67, 106, "- On/Off Automoving");
  c.TextOut(67, 119, "- On/Off Sound");
  c.TextOut(67, 132, "- Pause");

  c.Font.Color = 0xFFFF00;
  c.TextOut(76, 159, "2000.09.04");
  c.Font.Bold = true;

  BlitToTitle(kMakerLogoSmall, {12, 159});
}

void TForm1::ApplyLabelRule() {
  SensorLabel2.Caption = ShowScores ? "HELP" : "TOP-7";
  SensorLabel3.Visible = !ShowScores;
  SensorLabel4.Visible = !ShowScores;
}

void TForm1::SensorLabel2MouseDown() {
  if (ShowScores) {
    ShowScores = false;
    SensorLabel2.Caption = "TOP-7";
    DrawInfoBox();
  } else if (ScoreCount > 0) {
    ShowScores = true;
    SensorLabel2.Caption = "HELP";
    DrawInfoBox();
  }
  SensorLabel3.Visible = !ShowScores;
  SensorLabel4.Visible = !ShowScores;
}

void TForm1::SensorLabel3Click() { platform().ShellOpen(QEB_WEB_ADDRESS); }

void TForm1::SensorLabel4Click() {
  platform().ShellOpen(std::string("mailto:") + QEB_MAIL_ADDRESS + "?subj=QEB-Tolvan 1.41");
}

}  // namespace qeb
