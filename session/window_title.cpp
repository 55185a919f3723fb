#include "session/window_title.h"

#include "app/form.h"
#include "render/cp1252.h"

namespace qeb {

std::string TitleStatus(const TForm1& form) {
  std::string status;
  if (form.Notebook1.PageIndex != 0) return status;
  // Waiting without a held ball is a pause, a lost game or the closing
  // screen; the last two leave no lives.
  if (form.Waiting && !form.BallHeld && form.Board.Lives > 0 && !form.NameEntry) status += " \u2014 paused";
  if (form.AutoMove) status += " \u2014 auto-move";
  return status;
}

std::string WindowTitle(const TForm1& form) {
  return (form.Caption.empty() ? std::string(kGameTitle) : Cp1252ToUtf8(form.Caption)) + TitleStatus(form);
}

}  // namespace qeb
