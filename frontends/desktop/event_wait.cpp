#include "frontends/desktop/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace qeb {

EventWait::EventWait(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
  display_fd_ = ConnectionNumber(info.info.x11.display);
  // The gamepads are then read here, on the loop's own rhythm, not on
  // every read of the display.
  if (display_fd_ >= 0) SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
}

int EventWait::Take(SDL_Event* out, int n, LoopClock::time_point deadline, bool gamepad_open) {
  if (display_fd_ < 0) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, WaitMs(LoopClock::now(), deadline))) return 0;
    out[0] = e;
    // What else came with it, from one more read of the display.
    SDL_PumpEvents();
    return 1 + std::max(0, SDL_PeepEvents(out + 1, n - 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));
  }

  const LoopClock::time_point now = LoopClock::now();
  if (gamepad_open || now >= next_lookout_) {
    SDL_JoystickUpdate();
    next_lookout_ = now + kGamepadLookout;
  }
  // One read of the display, which also sends what was asked of it.
  SDL_PumpEvents();
  const int taken = SDL_PeepEvents(out, n, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (taken != 0) return std::max(0, taken);

  // Nothing came: Xlib's queue is empty after that read, so the connection
  // becoming readable is the next event. A signal (SDL turns SIGTERM into a
  // quit event at the next read) ends the sleep too.
  LoopClock::duration left = deadline - LoopClock::now();
  if (gamepad_open) left = std::min(left, kGamepadPoll);
  if (left <= LoopClock::duration::zero()) return 0;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  const timespec timeout{static_cast<std::time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  pollfd display{display_fd_, POLLIN, 0};
  ::ppoll(&display, 1, &timeout, nullptr);
  return 0;
}

}  // namespace qeb
