/*
 * Sorts each SDL event to the place that acts on it. Handle first drops text left over from a
 * window command, then offers the event to the gamepads, and only then switches on its type; key
 * events pass through WindowKey before the session may see them. taken_ and drop_text_ carry what
 * a command's key-down did over to the events that follow it.
 */
#include "frontends/desktop/events.h"

#include <algorithm>

#include "frontends/desktop/keymap.h"
#include "session/session.h"

namespace qeb {

bool EventRouter::WindowKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode sc = key.keysym.scancode;
  if (key.type == SDL_KEYUP) {
    const auto it = std::find(taken_.begin(), taken_.end(), sc);
    if (it == taken_.end()) return false;
    taken_.erase(it);
    return true;
  }
  const WindowCommand command = WindowCommandFor(key.keysym.sym, sc, key.keysym.mod);
  if (command == WindowCommand::kNone) return false;
  // Auto-repeat sends the key-down again, so the scancode goes in once only: a second entry would
  // outlive the one key-up and swallow a later one.
  if (std::find(taken_.begin(), taken_.end(), sc) == taken_.end()) taken_.push_back(sc);
  drop_text_ = true;
  // A held F11 does not flicker between the two.
  if (key.repeat) return true;
  if (command == WindowCommand::kQuit) {
    session_.Close();
  } else if (hooks_.window_command) {
    hooks_.window_command(command);
  }
  return true;
}

void EventRouter::Handle(const SDL_Event& e) {
  // Only the event right after the command's key-down can be dropped; any other event clears the
  // flag, so text typed later gets through.
  if (e.type == SDL_TEXTINPUT && drop_text_) {
    drop_text_ = false;
    return;
  }
  drop_text_ = false;
  if (gamepads_.Handle(e)) return;
  switch (e.type) {
    case SDL_QUIT:  // the last window closed, or SIGINT, SIGTERM or SIGHUP
      session_.Close();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: session_.Close(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (hooks_.redraw) hooks_.redraw();
          break;
        case SDL_WINDOWEVENT_LEAVE: session_.PointerLeft(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (WindowKey(e.key)) break;
      // Auto-repeated key-downs come too. SDL types the text of a key in an
      // event of its own.
      session_.Key({kKeyboard, e.key.keysym.scancode}, VirtualKeyFor(e.key.keysym.sym, e.key.keysym.scancode),
                   e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: session_.Text(e.text.text); break;
    case SDL_MOUSEMOTION: session_.PointerMoved(hooks_.to_client(e.motion.x, e.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The position goes first, so that the session has the pointer at the place of the click
      // when the button arrives.
      session_.PointerMoved(hooks_.to_client(e.button.x, e.button.y));
      session_.PointerButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    default: break;
  }
}

}  // namespace qeb
