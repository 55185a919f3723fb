#pragma once
// The window's own keys: fullscreen, the window's size and quitting. They
// belong to the window, not to the game, so neither their key-down nor their
// key-up reaches the game's handlers.
#include <SDL_keyboard.h>

#include <string>

#include "frontends/desktop/settings.h"

namespace qeb {

class Screen;

enum class WindowCommand {
  kNone,
  kFullscreen,  // F11, Alt+Enter: fullscreen on or off
  kLarger,      // Ctrl+plus (or Ctrl+= and the keypad's plus)
  kSmaller,     // Ctrl+minus (or the keypad's minus)
  kQuit,        // Ctrl+Q: closes the window as its close button does
};

// The command of a key pressed with these modifiers, or kNone for a key of
// the game. Letters and signs are taken as the game's key map takes them.
WindowCommand WindowCommandFor(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

// Carries out the commands on the screen (all but kQuit, which is the
// form's) and remembers the window as the player leaves it.
class WindowKeeper {
 public:
  WindowKeeper(Screen& screen, std::string settings_path, Settings stored)
      : screen_(screen), path_(std::move(settings_path)), stored_(stored) {}

  void Do(WindowCommand command);

 private:
  Screen& screen_;
  std::string path_;
  Settings stored_;
};

}  // namespace qeb
