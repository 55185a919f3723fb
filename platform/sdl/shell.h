#pragma once
// The one event loop of the desktop game: the timers' deadlines and the
// window's events, on one thread.
#include "platform/mouse.h"
#include "platform/sdl/events.h"
#include "platform/timers.h"

namespace qeb {

class Screen;
class TForm1;
class WindowKeeper;

class Shell {
 public:
  Shell(TForm1& form, Screen& screen, WindowKeeper& window);

  // Runs the form until its window closes.
  void Run();
  const IntervalStats& timer1_stats() const { return timers_.timer1_stats(); }

 private:
  void AfterHandler();
  void Show(bool over_label);

  TForm1& form_;
  Screen& screen_;
  LabelPointer pointer_;
  EventRouter router_;
  LoopTimers timers_{LoopClock::now()};
};

}  // namespace qeb
