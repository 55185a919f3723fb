#include "render/window.h"

#include "app/form.h"
#include "platform/font.h"

namespace qeb {

TRect LabelBounds(const TSensorLabel& label) {
  const GameFont& font = GameFont::Get();
  const bool bold = label.Hover ? label.OnBold : label.Bold;
  const int w = label.AutoSize ? font.Width(label.Caption, bold) : label.Width;
  return {label.Left, label.Top, label.Left + w, label.Top + label.Height};
}

void ComposeClientArea(const TForm1& form, Bitmap& out) {
  if (out.Width() != kClientWidth || out.Height() != kClientHeight) out = Bitmap(kClientWidth, kClientHeight);
  TCanvas c(out);
  if (form.Notebook1.PageIndex == 0) {
    c.CopyRect({0, 0, kPadWidth, kPadHeight}, form.Pad.Picture, {0, 0, kPadWidth, kPadHeight});
    c.CopyRect({0, kPadHeight, kIndWidth, kPadHeight + kIndHeight}, form.Ind.Picture,
               {0, 0, kIndWidth, kIndHeight});
    return;
  }
  c.CopyRect({0, 0, kZzasWidth, kZzasHeight}, form.Zzas.Picture, {0, 0, kZzasWidth, kZzasHeight});
  const GameFont& font = GameFont::Get();
  for (const TSensorLabel* l : {&form.SensorLabel1, &form.SensorLabel2, &form.SensorLabel3, &form.SensorLabel4}) {
    if (!l->Visible) continue;
    const bool bold = l->Hover ? l->OnBold : l->Bold;
    const TColor color = l->Hover ? l->OnColor : l->Color;
    const TRect r = LabelBounds(*l);
    int x = r.Left;
    if (l->Centered) x += (r.Width() - font.Width(l->Caption, bold)) / 2;
    font.Draw(out, x, r.Top, l->Caption, color, bold);
  }
}

}  // namespace qeb
