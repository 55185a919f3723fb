#include "render/window.h"

#include <algorithm>

#include "app/form.h"
#include "render/glyphs.h"

namespace qeb {
namespace {

// Whole rows at a time: the client area is composed after every event, so
// this copy is most of its cost. Both images lie inside out by construction.
void CopyRows(const Bitmap& src, Bitmap& out, int destTop) {
  const int w = std::min(src.Width(), out.Width());
  const int h = std::min(src.Height(), out.Height() - destTop);
  const auto& from = src.Pixels();
  auto& to = out.Pixels();
  for (int y = 0; y < h; ++y) {
    const auto row = from.begin() + static_cast<std::ptrdiff_t>(y) * src.Width();
    std::copy(row, row + w, to.begin() + static_cast<std::ptrdiff_t>(y + destTop) * out.Width());
  }
}

}  // namespace

TRect LabelBounds(const TSensorLabel& label) {
  // A hidden label takes no room, so hit-testing with these bounds can
  // never reach it.
  if (!label.Visible) return {label.Left, label.Top, label.Left, label.Top};
  const GlyphTable& glyphs = GameGlyphs();
  const bool bold = label.Hover ? label.OnBold : label.Bold;
  const int w = label.AutoSize ? glyphs.Width(label.Caption, bold) : label.Width;
  return {label.Left, label.Top, label.Left + w, label.Top + label.Height};
}

void ComposeClientArea(const TForm1& form, Bitmap& out) {
  if (out.Width() != kClientWidth || out.Height() != kClientHeight) out = Bitmap(kClientWidth, kClientHeight);
  if (form.Notebook1.PageIndex == kGamePage) {
    CopyRows(form.Pad.Picture, out, 0);
    CopyRows(form.Ind.Picture, out, kPadHeight);
    return;
  }
  CopyRows(form.Zzas.Picture, out, 0);
  // The labels have no background of their own: only their letters are
  // drawn over the page.
  const GlyphTable& glyphs = GameGlyphs();
  for (const TSensorLabel* l : {&form.SensorLabel1, &form.SensorLabel2, &form.SensorLabel3, &form.SensorLabel4}) {
    if (!l->Visible) continue;
    const bool bold = l->Hover ? l->OnBold : l->Bold;
    const TColor color = l->Hover ? l->OnColor : l->Color;
    const TRect r = LabelBounds(*l);
    int x = r.Left;
    if (l->Centered) x += (r.Width() - glyphs.Width(l->Caption, bold)) / 2;
    glyphs.Draw(out, x, r.Top, l->Caption, color, bold);
  }
}

}  // namespace qeb
