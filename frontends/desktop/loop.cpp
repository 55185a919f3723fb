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
      // Take what else came with it, read from the display once: polling
      // event by event would read the display again for each, and find
      // nothing most times. At most a buffer's worth, so that a flood of
      // events does not hold the timers back.
      SDL_Event more[64];
      SDL_PumpEvents();
      const int n = SDL_PeepEvents(more, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      for (int i = 0; i < n && !session_.Closed(); ++i) router_.Handle(more[i]);
    }
  }
}

}  // namespace qeb
