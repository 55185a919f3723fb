#pragma once
// What the window's events do to the form: keys (the keyboard's and the
// gamepads'), typed text, the mouse and the close request, each handler run
// through the form's dispatch. The window's own keys (fullscreen, size,
// quit) are taken out before the game sees them.
#include <SDL_events.h>

#include <functional>
#include <vector>

#include "session/held_keys.h"
#include "session/mouse.h"
#include "frontends/desktop/gamepad.h"
#include "frontends/desktop/window_keys.h"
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
    // The window is about to close (its close button, Ctrl+Q, SIGINT,
    // SIGTERM): the last moment the form is as the game left it.
    std::function<void()> closing = nullptr;
    // Writes down every key and character handed to the form (null: none).
    Recorder* recorder = nullptr;
    // F11, Alt+Enter, Ctrl+plus or Ctrl+minus was pressed (Ctrl+Q closes
    // the form without asking anyone).
    std::function<void(WindowCommand)> window_command = nullptr;
  };

  EventRouter(TForm1& form, LabelPointer& pointer, Hooks hooks)
      : form_(form),
        pointer_(pointer),
        hooks_(std::move(hooks)),
        pads_([this](KeySource source, std::uint16_t vk, bool down) { Key(source, vk, down); }) {}

  void Handle(const SDL_Event& e);

 private:
  // A key of the keyboard or of a gamepad; vk 0 reaches nothing.
  void Key(KeySource source, std::uint16_t vk, bool down);
  void KeyDown(std::uint16_t vk);
  void Char(char c);
  void After();
  void Close();
  // True when the key event was one of the window's own keys (and is done).
  bool WindowKey(const SDL_KeyboardEvent& key);

  TForm1& form_;
  LabelPointer& pointer_;
  Hooks hooks_;
  Gamepads pads_;
  HeldArrows held_;
  // The keys whose key-down was a window command: their key-up goes nowhere
  // either, whatever modifiers are still held by then.
  std::vector<SDL_Scancode> taken_;
  // The text a window command's key may type (Ctrl+= types "=") is no
  // letter of a name.
  bool drop_text_ = false;
};

}  // namespace qeb
