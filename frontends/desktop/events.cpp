#include "frontends/desktop/events.h"

#include <algorithm>
#include <string>

#include "app/form.h"
#include "replay/recorder.h"
#include "frontends/desktop/keymap.h"
#include "session/sign_keys.h"
#include "render/cp1252.h"

namespace qeb {

void EventRouter::After() {
  if (form_.Closed()) return;
  // A handler may have switched the page or hidden a label under a pointer
  // that did not move.
  const bool over = pointer_.Update();
  if (hooks_.after_handler) hooks_.after_handler(over);
}

void EventRouter::Close() {
  if (form_.Closed()) return;
  if (hooks_.closing) hooks_.closing();
  form_.Close();
}

void EventRouter::Key(KeySource source, std::uint16_t vk, bool down) {
  if (down) {
    held_.Down(source, vk);
    if (vk != 0 && !form_.Closed()) KeyDown(vk);
    return;
  }
  held_.Up(source);
  if (vk == 0 || form_.Closed()) return;
  if (hooks_.recorder) hooks_.recorder->KeyUp(vk);
  form_.Dispatch([&] { form_.FormKeyUp(vk); });
  After();
  // Any key-up stops the paddle; an arrow still held goes on at once
  // instead of waiting for an auto-repeat that a keyboard gives only to the
  // key pressed last, and a gamepad never.
  if (const std::uint16_t again = held_.Latest(); again != 0 && !form_.Closed()) KeyDown(again);
}

void EventRouter::KeyDown(std::uint16_t vk) {
  if (hooks_.recorder) hooks_.recorder->KeyDown(vk);
  form_.Dispatch([&] { form_.FormKeyDown(vk); });
  After();
  // The game learnt its keys on a system that followed each of these
  // key-downs with its control character; SDL types nothing for them.
  if (const char c = ControlCharFor(vk)) Char(c);
}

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
  if (std::find(taken_.begin(), taken_.end(), sc) == taken_.end()) taken_.push_back(sc);
  drop_text_ = true;
  // A held F11 does not flicker between the two.
  if (key.repeat) return true;
  if (command == WindowCommand::kQuit) {
    Close();
  } else if (hooks_.window_command) {
    hooks_.window_command(command);
  }
  return true;
}

void EventRouter::Char(char c) {
  if (form_.Closed()) return;
  if (hooks_.recorder) hooks_.recorder->Char(c);
  form_.Dispatch([&] { form_.FormKeyPress(c); });
  After();
}

void EventRouter::Handle(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT && drop_text_) {
    drop_text_ = false;
    return;
  }
  drop_text_ = false;
  if (pads_.Handle(e, form_.Notebook1.PageIndex == 1)) return;
  switch (e.type) {
    case SDL_QUIT:  // the last window closed, or SIGINT, SIGTERM or SIGHUP
      Close();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Close(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (hooks_.redraw) hooks_.redraw();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          pointer_.Left();
          After();
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (WindowKey(e.key)) break;
      // Auto-repeated key-downs come too.
      Key({kKeyboard, e.key.keysym.scancode}, VirtualKeyFor(e.key.keysym.sym, e.key.keysym.scancode),
          e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: {
      std::string text;
      // Names are code page 1252; a character it has no byte for is not
      // typed at all rather than typed as something else.
      if (!Utf8ToCp1252(e.text.text, text)) break;
      for (char c : text) {
        if (form_.Closed()) break;
        Char(c);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      pointer_.MovedTo(hooks_.to_client(e.motion.x, e.motion.y));
      After();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointer_.MovedTo(hooks_.to_client(e.button.x, e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        pointer_.ButtonDown(e.button.button);
      } else {
        pointer_.ButtonUp(e.button.button);
      }
      After();
      break;
    default: break;
  }
}

}  // namespace qeb
