#include "frontends/desktop/window_keys.h"

#include <cstdio>

#include "frontends/desktop/keymap.h"
#include "frontends/desktop/screen.h"
#include "app/virtual_keys.h"

namespace qeb {
namespace {
constexpr std::uint16_t vkF11 = vkF1 + 10;
}  // namespace

WindowCommand WindowCommandFor(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  const std::uint16_t vk = VirtualKeyFor(sym, scancode);
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // AltGr comes as Ctrl+Alt on some systems: a sign typed with it is no
  // command.
  const bool alt = (mod & KMOD_ALT) != 0;
  if (vk == vkF11) return WindowCommand::kFullscreen;
  if (alt && !ctrl && vk == vkReturn) return WindowCommand::kFullscreen;
  if (!ctrl || alt) return WindowCommand::kNone;
  if (vk == vkQ) return WindowCommand::kQuit;
  if (vk == vkEquals || vk == vkAdd || sym == SDLK_PLUS) return WindowCommand::kLarger;
  if (vk == vkMinus || vk == vkSubtract || sym == SDLK_MINUS) return WindowCommand::kSmaller;
  return WindowCommand::kNone;
}

void WindowKeeper::Do(WindowCommand command) {
  Settings now = stored_;
  switch (command) {
    case WindowCommand::kFullscreen:
      screen_.SetFullscreen(!screen_.fullscreen());
      now.fullscreen = screen_.fullscreen();
      break;
    case WindowCommand::kLarger:
    case WindowCommand::kSmaller: {
      const int before = screen_.scale();
      screen_.SetScale(before + (command == WindowCommand::kLarger ? 1 : -1));
      if (screen_.scale() != before) now.scale = screen_.scale();
      break;
    }
    default: return;
  }
  if (now == stored_) return;
  stored_ = now;
  // A window that cannot be remembered is no reason to bother the player
  // with a box; it is said where a terminal would show it.
  std::string error;
  if (!SaveSettings(path_, stored_, error)) std::fprintf(stderr, "%s: cannot keep the window's settings: %s\n", kAppName, error.c_str());
}

}  // namespace qeb
