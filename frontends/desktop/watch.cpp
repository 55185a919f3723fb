#include "frontends/desktop/watch.h"

#include <SDL.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <functional>
#include <memory>

#include "app/form.h"
#include "frontends/desktop/desktop.h"
#include "frontends/desktop/event_wait.h"
#include "frontends/desktop/screen.h"
#include "frontends/desktop/window_keys.h"
#include "platform/posix/private_folder.h"
#include "render/cp1252.h"
#include "session/session.h"
#include "session/timers.h"
#include "replay/playback.h"
#include "replay/start.h"

namespace qeb {
namespace {

namespace fs = std::filesystem;

constexpr auto kTick = std::chrono::microseconds(30'000);

// The desktop for a recording: its Windows directory is a private folder
// of the watching's own, and the addresses it clicks are not opened.
class WatchPlatform : public SdlPlatform {
 public:
  WatchPlatform(Screen& screen, std::string dir) : SdlPlatform(screen), dir_(std::move(dir)) {}

  std::string WindowsDirectory() override {
    std::error_code ec;
    fs::create_directories(dir_ + "/Temp", ec);
    return dir_;
  }
  void ShellOpen(const std::string&) override {}
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override {
    std::unique_ptr<AudioOut> out = SdlPlatform::OpenAudio(error);
    if (!out) return nullptr;
    return std::make_unique<replay::HeldBackAudio>(std::move(out), quiet);
  }

  bool quiet = false;

 private:
  std::string dir_;
};

// What the watching shows of its session: the picture; the title is its
// own, and the pointer plays no part.
class WatchView : public SessionView {
 public:
  explicit WatchView(Screen& screen) : screen_(screen) {}
  void Picture(const Bitmap& picture, const std::vector<TRect>& changed) override {
    screen_.Picture(picture, changed);
  }

 private:
  Screen& screen_;
};

}  // namespace

int WatchRecording(Screen& screen, const replay::Script& script, const WatchHooks& hooks) {
  PrivateFolder folder("qeb-tolvan-watch");
  std::string why;
  if (folder.path().empty()) {
    std::fprintf(stderr, "%s: cannot make a private folder to watch in: %s\n", kAppName, folder.error().c_str());
    return 1;
  }
  WatchPlatform platform(screen, folder.path());
  if (!replay::PrepareStart(script.start, platform.files(), folder.path(), why)) {
    std::fprintf(stderr, "%s: %s\n", kAppName, why.c_str());
    return 1;
  }
  WatchView view(screen);
  const TForm1* watched = nullptr;
  SessionSetup setup;
  setup.seed = script.start.seed.value_or(TRandom{}.Seed);
  if (hooks.closing) setup.closing = [&] { hooks.closing(*watched); };
  Session session(platform, view, std::move(setup));
  TForm1& form = session.form();
  watched = &form;
  // A damaged score file ends the game before its window shows; the
  // recording of it has nothing more to show.
  if (form.Closed()) return 0;

  // The display going away ends the watching as a close does, and the
  // private folder goes with it.
  const DisplayGoneShutdown display_gone([&] {
    session.Close();
    std::error_code ec;
    fs::remove_all(folder.path(), ec);
  });

  replay::Playback playback(form, script.commands, std::cerr);
  // A kept game is watched from where that game began: what came before
  // it in the same run of the game is played at once, unseen and unheard.
  const std::size_t mark = replay::WatchStart(script.commands);
  session.Start(LoopClock::now());
  platform.quiet = true;
  // A long run-up keeps the window answering: after half a second it
  // shows, says that it is catching up, and it closes at once when asked
  // to (a termination request included). A short one stays unseen.
  auto last_shown = LoopClock::now();
  bool caught_up = true;
  // The run-up is one event of the session, shown as a whole at its end.
  session.Replayed([&] { caught_up = playback.RunTo(mark, [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) return false;
      if (e.type == SDL_KEYDOWN &&
          WindowCommandFor(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod) == WindowCommand::kQuit) {
        return false;
      }
    }
    if (LoopClock::now() - last_shown > std::chrono::milliseconds(500)) {
      last_shown = LoopClock::now();
      screen.SetTitle(Cp1252ToUtf8(form.Caption + " (watching, catching up)"));
      if (!screen.shown()) screen.Show();
      session.Present();
    }
    return true;
  }); });
  platform.quiet = false;
  platform.Attach(&session);

  bool paused = false, fast = false, over = form.Closed(), quit = form.Closed() || !caught_up;
  auto show = [&] {
    if (form.Closed()) return;
    std::string caption = form.Caption + " (watching";
    if (over) caption += ", ended: press a key";
    else if (paused) caption += ", paused";
    else if (fast) caption += ", 4x";
    screen.SetTitle(Cp1252ToUtf8(caption + ")"));
  };
  screen.Show();
  show();

  LoopTimer pace(kTick, LoopClock::now());
  auto set_fast = [&](bool on) {
    if (on == fast) return;
    fast = on;
    pace = LoopTimer(fast ? kTick / replay::kWatchFast : kTick, LoopClock::now());
    show();
  };

  EventWait wait(screen.window());
  while (!quit) {
    const bool running = !paused && !over;
    const LoopClock::time_point deadline = running ? pace.Deadline() : LoopClock::now() + std::chrono::seconds(1);
    SDL_Event events[64];
    const int n = wait.Take(events, 64, deadline, false);
    for (int i = 0; i < n && !quit; ++i) {
      const SDL_Event& e = events[i];
      switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            screen.Redraw();
          }
          break;
        case SDL_KEYDOWN: {
          const SDL_Keysym& k = e.key.keysym;
          const WindowCommand command = WindowCommandFor(k.sym, k.scancode, k.mod);
          if (command == WindowCommand::kQuit) {
            quit = true;
          } else if (command != WindowCommand::kNone) {
            if (!e.key.repeat && hooks.window) hooks.window->Do(command);
          } else if (e.key.repeat) {
            // A held key asks nothing new.
          } else if (over) {
            quit = true;
          } else if (k.sym == SDLK_SPACE) {
            paused = !paused;
            if (!paused) pace = LoopTimer(fast ? kTick / replay::kWatchFast : kTick, LoopClock::now());
            show();
          } else if (k.sym == SDLK_RIGHT) {
            set_fast(true);
          }
          break;
        }
        case SDL_KEYUP:
          if (e.key.keysym.sym == SDLK_RIGHT) set_fast(false);
          break;
        default: break;
      }
    }
    if (quit || paused || over) continue;
    if (pace.Due(LoopClock::now())) {
      // Each tick of the recording with the events before it is one event
      // of the watching, for the sound as for the picture.
      bool more = true;
      session.Replayed([&] { more = playback.Step(); });
      if (!more) over = true;
      if (form.Closed()) quit = true;
      show();
    }
  }

  session.Close();
  platform.Attach(nullptr);
  return 0;
}

}  // namespace qeb
