#include "session/mouse.h"

#include "app/form.h"
#include "replay/recorder.h"
#include "render/window.h"

namespace qeb {
namespace {
constexpr int kLeftButton = 1;  // SDL_BUTTON_LEFT
}

TPoint ToClient(int x, int y, Placement p) {
  // Floor division, so a pointer just left of or above the picture does
  // not land on its pixel 0.
  auto floor_div = [](int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); };
  return {floor_div(x - p.left, p.scale), floor_div(y - p.top, p.scale)};
}

TSensorLabel& LabelPointer::Label(int n) const {
  switch (n) {
    case 1: return form_.SensorLabel1;
    case 2: return form_.SensorLabel2;
    case 3: return form_.SensorLabel3;
    default: return form_.SensorLabel4;
  }
}

int LabelPointer::LabelAt(TPoint p) const {
  if (!IsTitlePage(form_)) return 0;
  for (int n = 1; n <= 4; ++n) {
    const TSensorLabel& l = Label(n);
    if (!l.Visible) continue;
    const TRect r = LabelBounds(l);
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return n;
  }
  return 0;
}

void LabelPointer::MovedTo(TPoint p) {
  inside_ = true;
  pos_ = p;
}

void LabelPointer::Left() { inside_ = false; }

bool LabelPointer::Update() {
  const int over = inside_ ? LabelAt(pos_) : 0;
  for (int n = 1; n <= 4; ++n) Label(n).Hover = (n == over);
  return over != 0;
}

void LabelPointer::ButtonDown(int button) {
  const int over = inside_ ? LabelAt(pos_) : 0;
  if (button == kLeftButton) pressed_ = over;
  // The score switch acts on the press itself, with any button.
  if (over == 2) Click(2);
}

void LabelPointer::ButtonUp(int button) {
  if (button != kLeftButton) return;
  const int pressed = pressed_;
  pressed_ = 0;
  // A click is a press and a release on the same label; sliding off the
  // label before letting go takes the click back.
  if (pressed == 0 || !inside_ || LabelAt(pos_) != pressed) return;
  if (pressed != 2) Click(pressed);
}

// Label n's event: the click of labels 1, 3 and 4, the press on label 2.
void LabelPointer::Click(int label) {
  if (form_.Closed()) return;
  if (recorder_) recorder_->Click(static_cast<replay::LabelName>(label));
  switch (label) {
    case 1: form_.Dispatch([this] { form_.SensorLabel1Click(); }); break;
    case 2: form_.Dispatch([this] { form_.SensorLabel2MouseDown(); }); break;
    case 3: form_.Dispatch([this] { form_.SensorLabel3Click(); }); break;
    case 4: form_.Dispatch([this] { form_.SensorLabel4Click(); }); break;
    default: break;
  }
}

}  // namespace qeb
