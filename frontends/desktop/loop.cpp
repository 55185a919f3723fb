#include "frontends/desktop/loop.h"

#include <SDL.h>

#include "frontends/desktop/screen.h"
#include "frontends/desktop/window_keys.h"
#include "session/session.h"

namespace qeb {

DesktopLoop::DesktopLoop(Session& session, Screen& screen, WindowKeeper* window)
    : session_(session),
      router_(session, {.redraw = [&screen] { screen.Redraw(); },
                        .to_client = [&screen](int x, int y) { return screen.ClientPoint(x, y); },
                        .window_command =
                            [window](WindowCommand c) {
                              if (window) window->Do(c);
                            }}) {}

void DesktopLoop::Run() {
  session_.Start(LoopClock::now());
  while (!session_.Closed()) {
    const LoopClock::time_point wake = session_.Advance(LoopClock::now());
    if (session_.Closed()) break;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, WaitMs(LoopClock::now(), wake))) {
      router_.Handle(e);
      // Take what else is waiting, but not so much that a flood of
      // events holds the timers back.
      for (int n = 0; n < 64 && !session_.Closed() && SDL_PollEvent(&e); ++n) router_.Handle(e);
    }
  }
}

}  // namespace qeb
