#pragma once
// How the desktop loop sleeps: until its next deadline or until the display
// has something to say, reading the display once for each wake.
//
// SDL's own wait reads the display two or three times before it sleeps and
// again after, polls the gamepads' device list on each read, and rounds the
// sleep to whole milliseconds (so a tick is often woken twice). On X11 the
// loop instead sleeps on the display's connection itself, to the
// nanosecond, and reads it once when it wakes. Elsewhere (Wayland) SDL's
// wait stays.
#include <SDL.h>

#include "session/timers.h"

namespace qeb {

class EventWait {
 public:
  explicit EventWait(SDL_Window* window);
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Reads the window system once and moves up to n of the events it holds
  // into out, returning how many. When there are none it sleeps until an
  // event comes or the deadline passes and returns 0: the caller runs its
  // timers and asks again. gamepad_open: a gamepad's buttons are read by
  // polling its device, which wakes nobody, so the sleep is kept short.
  int Take(SDL_Event* out, int n, LoopClock::time_point deadline, bool gamepad_open);

  // How often the gamepads are read while one is open, and how often the
  // list of devices is looked at for a new one while none is.
  static constexpr LoopClock::duration kGamepadPoll = std::chrono::milliseconds(4);
  static constexpr LoopClock::duration kGamepadLookout = std::chrono::milliseconds(250);

 private:
  // The display's connection; -1 where SDL does the waiting.
  int display_fd_ = -1;
  LoopClock::time_point next_lookout_{};
};

}  // namespace qeb
