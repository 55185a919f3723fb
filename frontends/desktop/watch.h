#pragma once
// qeb-tolvan --watch FILE: a recorded game played again in the window, at
// the pace it was played, with its sound, on a private copy of the start it
// recorded: the player's own score file is never read or written.
#include <functional>
#include <string>

#include "replay/script.h"

namespace qeb {

class Screen;
class TForm1;
class WindowKeeper;

struct WatchHooks {
  // The watching is about to end (a key after the end, Ctrl+Q, the close
  // button): the last moment the form is as the recording left it.
  std::function<void(const TForm1&)> closing;
  // Fullscreen and the window's scale, as in a game (null: those keys do
  // nothing).
  WindowKeeper* window = nullptr;
};

// Plays script in screen's window until the player ends the watching.
// Returns the program's exit status.
int WatchRecording(Screen& screen, const replay::Script& script, const WatchHooks& hooks);

}  // namespace qeb
