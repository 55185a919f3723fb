#pragma once
// The one event loop of the desktop game: the timers' deadlines and the
// window's events, on one thread.
#include <functional>

#include "session/mouse.h"
#include "frontends/desktop/events.h"
#include "session/timers.h"

namespace qeb {

class GameKeeper;
class Recorder;
class Screen;
class TForm1;
class WindowKeeper;

class Shell {
 public:
  struct Hooks {
    // Writes down every event the loop hands to the form, the ticks it
    // leaves out because they would change nothing included (null: none).
    Recorder* recorder = nullptr;
    // Looks at the form after every handler (null: nobody).
    GameKeeper* keeper = nullptr;
    // After each call of Timer2, before the recording is flushed.
    std::function<void()> every_second;
    // The window is about to close.
    std::function<void()> closing;
    // Carries out fullscreen and the window's scale and remembers them
    // (null: those keys do nothing).
    WindowKeeper* window = nullptr;
  };

  Shell(TForm1& form, Screen& screen) : Shell(form, screen, Hooks{}) {}
  Shell(TForm1& form, Screen& screen, Hooks hooks);

  // Runs the form until its window closes.
  void Run();
  const IntervalStats& timer1_stats() const { return timers_.timer1_stats(); }

 private:
  void AfterHandler();
  void Show(bool over_label);
  void Observe();
  void Handle(const SDL_Event& e);
  void RecordIdleTicks();

  TForm1& form_;
  Screen& screen_;
  Hooks hooks_;
  LabelPointer pointer_;
  EventRouter router_;
  LoopTimers timers_{LoopClock::now()};
};

}  // namespace qeb
