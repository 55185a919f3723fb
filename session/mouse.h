#pragma once
// The mouse over the title page: which hover label is under the pointer,
// and the presses and clicks that reach the labels' handlers.
#include "session/frame.h"
#include "render/canvas.h"

namespace qeb {

class Recorder;
class TForm1;
struct TSensorLabel;

// A point of the window (in its own pixels) in the client area's pixels,
// the client area drawn at placement p.
TPoint ToClient(int x, int y, Placement p);

class LabelPointer {
 public:
  explicit LabelPointer(TForm1& form) : form_(form) {}

  // Writes down every label event handed to the form (null: none).
  void SetRecorder(Recorder* recorder) { recorder_ = recorder; }

  // The pointer is now at this client pixel.
  void MovedTo(TPoint p);
  // The pointer left the window.
  void Left();
  // A button went down or up where the pointer is (SDL's button numbers,
  // 1 the left one). Runs the labels' handlers through the form's dispatch.
  void ButtonDown(int button);
  void ButtonUp(int button);
  // Sets each label's Hover from where the pointer is and what the form
  // shows now: a handler may have switched the page or hidden a label under
  // a pointer that did not move. True when the pointer is over a label.
  bool Update();

  // 1 to 4 for the label under p, 0 for none: only visible labels, and only
  // while the title page shows.
  int LabelAt(TPoint p) const;

 private:
  TSensorLabel& Label(int n) const;

  void Click(int label);

  TForm1& form_;
  Recorder* recorder_ = nullptr;
  bool inside_ = false;
  TPoint pos_;
  int pressed_ = 0;  // the label the left button went down on
};

}  // namespace qeb
