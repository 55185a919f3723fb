#pragma once
// The window's events as the session's: keys (the keyboard's and the
// gamepads'), typed text, the mouse and the close request. The window's own
// keys (fullscreen, size, quit) are taken out before the game sees them.
#include <SDL_events.h>

#include <functional>
#include <vector>

#include "frontends/desktop/gamepad.h"
#include "frontends/desktop/window_keys.h"
#include "render/canvas.h"

namespace qeb {

class Session;

class EventRouter {
 public:
  struct Hooks {
    // The window was uncovered: the picture on screen needs putting back.
    std::function<void()> redraw;
    // A point of the window in client pixels.
    std::function<TPoint(int, int)> to_client;
    // F11, Alt+Enter, Ctrl+plus or Ctrl+minus was pressed (Ctrl+Q closes
    // the form without asking anyone).
    std::function<void(WindowCommand)> window_command = nullptr;
  };

  EventRouter(Session& session, Hooks hooks) : session_(session), hooks_(std::move(hooks)), gamepads_(session) {}

  void Handle(const SDL_Event& e);

  // A gamepad is plugged in and taken.
  bool GamepadOpen() const { return gamepads_.AnyOpen(); }

 private:
  // True when the key event was one of the window's own keys (and is done).
  bool WindowKey(const SDL_KeyboardEvent& key);

  Session& session_;
  Hooks hooks_;
  Gamepads gamepads_;
  // The keys whose key-down was a window command: their key-up goes nowhere
  // either, whatever modifiers are still held by then.
  std::vector<SDL_Scancode> taken_;
  // The text a window command's key may type (Ctrl+= types "=") is no
  // letter of a name.
  bool drop_text_ = false;
};

}  // namespace qeb
