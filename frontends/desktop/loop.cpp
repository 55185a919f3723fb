#include "frontends/desktop/loop.h"

#include <SDL.h>

#include "frontends/desktop/event_wait.h"
#include "frontends/desktop/screen.h"
#include "frontends/desktop/window_keys.h"
#include "session/session.h"

namespace qeb {

DesktopLoop::DesktopLoop(Session& session, Screen& screen, WindowKeeper* window)
    : session_(session),
      window_(screen.window()),
      router_(session, {.redraw = [&screen] { screen.Redraw(); },
                        .to_client = [&screen](int x, int y) { return screen.ClientPoint(x, y); },
                        .window_command =
                            [window](WindowCommand c) {
                              if (window) window->Do(c);
                            }}) {}

void DesktopLoop::Run() {
  EventWait wait(window_);
  session_.Start(LoopClock::now());
  while (!session_.Closed()) {
    const LoopClock::time_point wake = session_.Advance(LoopClock::now());
    if (session_.Closed()) break;
    // At most a buffer's worth of events at a time, so that a flood of
    // them does not hold the timers back.
    SDL_Event events[64];
    const int n = wait.Take(events, 64, wake, router_.GamepadOpen());
    for (int i = 0; i < n && !session_.Closed(); ++i) router_.Handle(events[i]);
  }
}

}  // namespace qeb
