#include "platform/sdl/shell.h"

#include <SDL.h>

#include "app/form.h"
#include "platform/sdl/screen.h"
#include "platform/sdl/window_keys.h"
#include "platform/window_title.h"

namespace qeb {

Shell::Shell(TForm1& form, Screen& screen, WindowKeeper& window)
    : form_(form),
      screen_(screen),
      pointer_(form),
      router_(form, pointer_,
              {.after_handler = [this](bool over_label) { Show(over_label); },
               .redraw = [this] { screen_.Redraw(); },
               .to_client = [this](int x, int y) { return screen_.ClientPoint(x, y); },
               .window_command = [&window](WindowCommand c) { window.Do(c); }}) {}

void Shell::Run() {
  timers_ = LoopTimers(LoopClock::now());
  AfterHandler();
  while (!form_.Closed()) {
    auto now = LoopClock::now();
    if (timers_.Timer1(now, form_.Timer1WouldIdle())) {
      form_.Dispatch([this] { form_.Timer1Timer(); });
      AfterHandler();
    }
    if (!form_.Closed() && timers_.Timer2(now)) {
      form_.Dispatch([this] { form_.Timer2Timer(); });
      AfterHandler();
    }
    if (form_.Closed()) break;
    // Only a handler changes the game's state, so what the tick would do
    // is known until the next event: an idle title page sleeps a second
    // at a time, between Timer2's calls.
    const bool idle = form_.Timer1WouldIdle();
    now = LoopClock::now();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, WaitMs(now, timers_.NextWake(idle)))) {
      // Timer1's deadlines that came during the wait were idle ones; they
      // go by before the event may wake the game.
      if (idle) timers_.Timer1(LoopClock::now(), true);
      router_.Handle(e);
      // Take what else is waiting, but not so much that a flood of
      // events holds the timers back.
      for (int n = 0; n < 64 && !form_.Closed() && SDL_PollEvent(&e); ++n) router_.Handle(e);
    }
  }
}

// What shows at the end of every handler: the picture, the caption with
// the pause and auto-move, the labels under a pointer that may not have
// moved, and the cursor.
void Shell::AfterHandler() {
  if (form_.Closed()) return;
  Show(pointer_.Update());
}

void Shell::Show(bool over_label) {
  screen_.SetHandCursor(over_label);
  screen_.SetCaption(form_.Caption, TitleStatus(form_));
  screen_.Present(form_);
}

}  // namespace qeb
