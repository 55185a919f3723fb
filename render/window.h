#pragma once
// The window's client area as the player sees it at scale 1: the page of
// Notebook1 that shows, and on the title page the visible hover labels drawn
// over Zzas, each in its own font or, under the pointer, its hover font.
#include "render/canvas.h"

namespace qeb {

class TForm1;
struct TSensorLabel;

// Fills out (resized to 224 x 259 when needed).
void ComposeClientArea(const TForm1& form, Bitmap& out);
// Where a label lies on the title page (AutoSize labels take their
// caption's width in the font they show in). A hidden label gets an empty
// rectangle, so it is never hit.
TRect LabelBounds(const TSensorLabel& label);

}  // namespace qeb
