#pragma once
// The window's client area as the player sees it at scale 1: the page of
// Notebook1 that shows, and on the title page the visible hover labels drawn
// over Zzas, each in its own font or, under the pointer, its hover font.
#include <array>
#include <vector>

#include "app/components.h"
#include "render/canvas.h"

namespace qeb {

class TForm1;

// Fills out (resized to 224 x 259 when needed).
void ComposeClientArea(const TForm1& form, Bitmap& out);

// The client area as last put on the screen, kept up to date from the
// changes the images record, so that a frame copies and compares only what
// was drawn since the last one, never the whole picture.
class ClientPicture {
 public:
  // Brings the picture up to date with the form and gives the rectangles
  // (client pixels) where it now differs from before: the whole of it the
  // first time, after Forget and when the page changed; none when nothing
  // did. The images' recorded changes are taken.
  std::vector<TRect> Update(TForm1& form);
  const Bitmap& Picture() const { return shown_; }
  // The next Update gives the whole picture again.
  void Forget() { page_ = -1; }

 private:
  std::vector<TRect> Whole(TForm1& form);

  Bitmap shown_;
  Bitmap title_;  // the title page as composed: Zzas with its labels
  int page_ = -1;
  std::array<TSensorLabel, 4> labels_;
};
// Where a label lies on the title page (AutoSize labels take their
// caption's width in the font they show in). A hidden label gets an empty
// rectangle, so it is never hit.
TRect LabelBounds(const TSensorLabel& label);

}  // namespace qeb
