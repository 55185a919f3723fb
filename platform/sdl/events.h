#pragma once
// What the window's events do to the form: keys, typed text, the mouse and
// the close request, each handler run through the form's dispatch.
#include <SDL_events.h>

#include <functional>

#include "platform/mouse.h"
#include "render/canvas.h"

namespace qeb {

class Recorder;
class TForm1;

class EventRouter {
 public:
  struct Hooks {
    // Runs after every handler, once the labels' hover has been brought up
    // to date: shows what the handler drew, and the hand cursor when the
    // pointer is over a label.
    std::function<void(bool over_label)> after_handler;
    // The window was uncovered: the picture on screen needs putting back.
    std::function<void()> redraw;
    // A point of the window in client pixels.
    std::function<TPoint(int, int)> to_client;
    // The window is about to close (its close button, SIGINT, SIGTERM):
    // the last moment the form is as the game left it.
    std::function<void()> closing = nullptr;
    // Writes down every key and character handed to the form (null: none).
    Recorder* recorder = nullptr;
  };

  EventRouter(TForm1& form, LabelPointer& pointer, Hooks hooks)
      : form_(form), pointer_(pointer), hooks_(std::move(hooks)) {}

  void Handle(const SDL_Event& e);

 private:
  void Key(std::uint16_t vk, bool down);
  void Char(char c);
  void After();
  void Close();

  TForm1& form_;
  LabelPointer& pointer_;
  Hooks hooks_;
};

}  // namespace qeb
