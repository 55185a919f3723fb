#pragma once
// The small components of the main window besides the images: the two-page
// container, the plain labels and the hover labels of the title page.
#include <string>

#include "render/canvas.h"

namespace qeb {

// The pages of Notebook1.
constexpr int kGamePage = 0;   // Pad and Ind
constexpr int kTitlePage = 1;  // Zzas and the labels

class TNotebook {
 public:
  int PageIndex = kTitlePage;
};

struct TLabel {
  int Left = 0;
  int Top = 0;
  std::string Caption;
  bool Visible = false;
};

// A label with a transparent background that shows its caption in a second
// font while the mouse pointer is over it.
struct TSensorLabel {
  int Left = 0;
  int Top = 0;
  int Width = 0;   // used as it stands when AutoSize is off
  int Height = 13;
  bool AutoSize = true;  // width follows the caption
  bool Centered = false;
  std::string Caption;   // code page 1252
  bool Visible = true;
  TColor Color = 0;      // own font
  bool Bold = false;
  TColor OnColor = 0;    // hover font
  bool OnBold = false;
  bool Hover = false;    // the pointer is over it
};

}  // namespace qeb
