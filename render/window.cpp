#include "render/window.h"

#include <algorithm>
#include <cstring>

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

// Copies rectangle r of src to out with its top-left at (r.Left, r.Top +
// destTop), row by row, and adds to changes where out's rows differed.
void CopyChanged(const Bitmap& src, TRect r, Bitmap& out, int destTop, DamageList& changes) {
  r = {std::max(r.Left, 0), std::max(r.Top, 0), std::min({r.Right, src.Width(), out.Width()}),
       std::min({r.Bottom, src.Height(), out.Height() - destTop})};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const std::size_t bytes = sizeof(TColor) * static_cast<std::size_t>(r.Width());
  int top = r.Bottom, bottom = r.Top;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const TColor* from = src.Pixels().data() + static_cast<std::ptrdiff_t>(y) * src.Width() + r.Left;
    TColor* to = out.Row(y + destTop) + r.Left;
    if (std::memcmp(from, to, bytes) == 0) continue;
    std::memcpy(to, from, bytes);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (top < bottom) changes.Add({r.Left, top + destTop, r.Right, bottom + destTop});
}

std::array<const TSensorLabel*, 4> Labels(const TForm1& form) {
  return {&form.SensorLabel1, &form.SensorLabel2, &form.SensorLabel3, &form.SensorLabel4};
}

bool SameLook(const TSensorLabel& a, const TSensorLabel& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height &&
         a.AutoSize == b.AutoSize && a.Centered == b.Centered && a.Caption == b.Caption && a.Visible == b.Visible &&
         a.Color == b.Color && a.Bold == b.Bold && a.OnColor == b.OnColor && a.OnBold == b.OnBold &&
         a.Hover == b.Hover;
}

// Where a label's letters can put pixels: its bounds, and any part of a
// letter's picture that reaches beyond them (an accent above the cell).
TRect InkBounds(const TSensorLabel& l) {
  TRect r = LabelBounds(l);
  if (!l.Visible) return r;
  const GlyphTable& glyphs = GameGlyphs();
  const bool bold = l.Hover ? l.OnBold : l.Bold;
  int pen = r.Left;
  if (l.Centered) pen += (r.Width() - glyphs.Width(l.Caption, bold)) / 2;
  for (unsigned char ch : l.Caption) {
    const Glyph& g = glyphs.At(ch, bold);
    if (g.width > 0 && g.height > 0) {
      r = {std::min(r.Left, pen + g.left), std::min(r.Top, l.Top + g.top), std::max(r.Right, pen + g.left + g.width),
           std::max(r.Bottom, l.Top + g.top + g.height)};
    }
    pen += g.advance;
  }
  return r;
}

// The labels have no background of their own: only their letters are
// drawn over the page.
void DrawLabels(const TForm1& form, Bitmap& out) {
  const GlyphTable& glyphs = GameGlyphs();
  for (const TSensorLabel* l : Labels(form)) {
    if (!l->Visible) continue;
    const bool bold = l->Hover ? l->OnBold : l->Bold;
    const TColor color = l->Hover ? l->OnColor : l->Color;
    const TRect r = LabelBounds(*l);
    int x = r.Left;
    if (l->Centered) x += (r.Width() - glyphs.Width(l->Caption, bold)) / 2;
    glyphs.Draw(out, x, r.Top, l->Caption, color, bold);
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
  DrawLabels(form, out);
}

std::vector<TRect> ClientPicture::Whole(TForm1& form) {
  ComposeClientArea(form, shown_);
  if (form.Notebook1.PageIndex != kGamePage) title_ = shown_;
  page_ = form.Notebook1.PageIndex;
  for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i] = *Labels(form)[i];
  for (TImage* image : {&form.Pad, &form.Ind, &form.Zzas}) image->Picture.TrackChanges();
  return {{0, 0, kClientWidth, kClientHeight}};
}

std::vector<TRect> ClientPicture::Update(TForm1& form) {
  if (page_ != form.Notebook1.PageIndex || shown_.Width() != kClientWidth || shown_.Height() != kClientHeight) {
    return Whole(form);
  }
  DamageList changes;
  if (page_ == kGamePage) {
    for (const TRect& r : form.Pad.Picture.Changes().Rects()) CopyChanged(form.Pad.Picture, r, shown_, 0, changes);
    for (const TRect& r : form.Ind.Picture.Changes().Rects())
      CopyChanged(form.Ind.Picture, r, shown_, kPadHeight, changes);
    form.Pad.Picture.Changes().Clear();
    form.Ind.Picture.Changes().Clear();
    return changes.Rects();
  }
  // The title page: what changed on Zzas, and where a label changed its
  // look, both where it was and where it is now. Zzas goes back under
  // those places and every label is drawn again over the page (a label that
  // did not change puts the same letters where they were).
  DamageList redo = form.Zzas.Picture.Changes();
  form.Zzas.Picture.Changes().Clear();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const TSensorLabel& now = *Labels(form)[i];
    if (SameLook(labels_[i], now)) continue;
    redo.Add(InkBounds(labels_[i]));
    redo.Add(InkBounds(now));
    labels_[i] = now;
  }
  if (redo.Empty()) return {};
  DamageList unused;
  for (const TRect& r : redo.Rects()) CopyChanged(form.Zzas.Picture, r, title_, 0, unused);
  DrawLabels(form, title_);
  for (const TRect& r : redo.Rects()) CopyChanged(title_, r, shown_, 0, changes);
  return changes.Rects();
}

}  // namespace qeb
