#include "frontends/desktop/loop.h"

#include <SDL.h>

#include "app/form.h"
#include "replay/kept_games.h"
#include "replay/recorder.h"
#include "frontends/desktop/audio.h"
#include "frontends/desktop/screen.h"
#include "frontends/desktop/window_keys.h"
#include "session/window_title.h"

namespace qeb {

Shell::Shell(TForm1& form, Screen& screen, Hooks hooks)
    : form_(form),
      screen_(screen),
      hooks_(std::move(hooks)),
      pointer_(form),
      router_(form, pointer_,
              {.after_handler =
                   [this](bool over_label) {
                     Observe();
                     Show(over_label);
                   },
               .redraw = [this] { screen_.Redraw(); },
               .to_client = [this](int x, int y) { return screen_.ClientPoint(x, y); },
               .closing = hooks_.closing,
               .recorder = hooks_.recorder,
               .window_command =
                   [this](WindowCommand c) {
                     if (hooks_.window) hooks_.window->Do(c);
                   }}) {
  pointer_.SetRecorder(hooks_.recorder);
}

void Shell::Run() {
  timers_ = LoopTimers(LoopClock::now());
  AfterHandler();
  while (!form_.Closed()) {
    auto now = LoopClock::now();
    if (timers_.Timer1(now, form_.Timer1WouldIdle())) {
      if (hooks_.recorder) hooks_.recorder->Ticks(1);
      {
        // What one handler plays reaches the device as one change.
        SdlSoundHandler handler;
        form_.Dispatch([this] { form_.Timer1Timer(); });
      }
      AfterHandler();
    }
    RecordIdleTicks();
    if (!form_.Closed() && timers_.Timer2(now)) {
      if (hooks_.recorder) hooks_.recorder->Second();
      {
        SdlSoundHandler handler;
        form_.Dispatch([this] { form_.Timer2Timer(); });
      }
      AfterHandler();
      if (hooks_.every_second) hooks_.every_second();
      // Once a second the recording's file catches up, so a game that is
      // killed loses at most its last second.
      if (hooks_.recorder) hooks_.recorder->Flush();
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
      RecordIdleTicks();
      Handle(e);
      // Take what else came with it, read from the display once: polling
      // event by event would read the display again for each, and find
      // nothing most times. At most a buffer's worth, so that a flood of
      // events does not hold the timers back.
      SDL_Event more[64];
      SDL_PumpEvents();
      const int n = SDL_PeepEvents(more, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      for (int i = 0; i < n && !form_.Closed(); ++i) Handle(more[i]);
    }
  }
}

// An event, with the handlers it runs (a key-down and its character, a
// key-up and the held arrow's key-down) as one for the sound.
void Shell::Handle(const SDL_Event& e) {
  SdlSoundHandler handler;
  router_.Handle(e);
}

// The ticks the loop did not call are written down as ticks all the same:
// the recording then keeps the game's time, for watching it at its pace,
// and a tick that the loop leaves out changes nothing when it is run.
void Shell::RecordIdleTicks() {
  const std::uint64_t idle = timers_.TakeIdleTicks();
  if (hooks_.recorder && idle > 0 && !form_.Closed()) hooks_.recorder->Ticks(idle);
}

// What shows at the end of every handler: the picture, the caption with
// the pause and auto-move, the labels under a pointer that may not have
// moved, and the cursor.
void Shell::AfterHandler() {
  if (form_.Closed()) return;
  Observe();
  Show(pointer_.Update());
}

void Shell::Observe() {
  if (hooks_.keeper) hooks_.keeper->Observe(form_);
}

void Shell::Show(bool over_label) {
  screen_.SetHandCursor(over_label);
  screen_.SetCaption(form_.Caption, TitleStatus(form_));
  screen_.Present(form_);
}

}  // namespace qeb
