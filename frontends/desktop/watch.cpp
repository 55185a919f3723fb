#include "frontends/desktop/watch.h"

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/form.h"
#include "frontends/desktop/desktop.h"
#include "frontends/desktop/screen.h"
#include "frontends/desktop/window_keys.h"
#include "session/timers.h"
#include "replay/executor.h"
#include "replay/start.h"

namespace qeb {
namespace {

namespace fs = std::filesystem;
using replay::Command;
using replay::CommandKind;

constexpr auto kTick = std::chrono::microseconds(30'000);
constexpr int kFast = 4;  // how much faster the watching runs while Right is held

// Sound that can be held back while the lines before the mark run at once.
class HeldBackAudio : public AudioOut {
 public:
  HeldBackAudio(std::unique_ptr<AudioOut> out, const bool& quiet) : out_(std::move(out)), quiet_(quiet) {}
  bool Play(const std::int16_t* samples, std::size_t count, int rate) override {
    return quiet_ ? true : out_->Play(samples, count, rate);
  }
  void Stop() override { out_->Stop(); }

 private:
  std::unique_ptr<AudioOut> out_;
  const bool& quiet_;
};

// The desktop for a recording: its Windows directory is a private folder
// of the watching's own, and the addresses it clicks are not opened.
class WatchPlatform : public SdlPlatform {
 public:
  WatchPlatform(Screen& screen, std::string dir) : SdlPlatform(screen), dir_(std::move(dir)) {}

  std::string WindowsDirectory() override {
    fs::create_directories(dir_ + "/Temp");
    return dir_;
  }
  void ShellOpen(const std::string&) override {}
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override {
    std::unique_ptr<AudioOut> out = SdlPlatform::OpenAudio(error);
    if (!out) return nullptr;
    return std::make_unique<HeldBackAudio>(std::move(out), quiet);
  }

  bool quiet = false;

 private:
  std::string dir_;
};

class PrivateFolder {
 public:
  PrivateFolder() {
    std::string tmpl = (fs::temp_directory_path() / "qeb-tolvan-watch-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The recording's lines in order, a tick at a time.
class Playback {
 public:
  Playback(TForm1& form, const std::vector<Command>& commands)
      : form_(form), commands_(commands), executor_(form, std::cout, std::cerr) {
    one_tick_.kind = CommandKind::Tick;
    one_tick_.number = 1;
  }

  // Runs the lines up to and including the next tick, taking no line at
  // or past index limit. False once there is nothing more to run.
  bool Step(std::size_t limit) {
    while (!form_.Closed()) {
      if (ticks_left_ > 0) {
        --ticks_left_;
        executor_.Run(one_tick_);
        return true;
      }
      if (next_ >= limit || next_ >= commands_.size()) return false;
      const Command& c = commands_[next_++];
      switch (c.kind) {
        case CommandKind::Tick: ticks_left_ = c.number; break;
        case CommandKind::Close: next_ = commands_.size(); return false;
        // What a script asks to be shown or written is not the game's;
        // a watching writes nothing.
        case CommandKind::State:
        case CommandKind::Shot:
        case CommandKind::Seed:
        case CommandKind::ScoreFile:
        case CommandKind::WatchFromHere: break;
        default: executor_.Run(c); break;
      }
    }
    return false;
  }
  bool Step() { return Step(commands_.size()); }

  // Runs every line before index end at once. A stretch of ticks that
  // would change nothing (hours of a title page) is passed over whole.
  void RunTo(std::size_t end) {
    while (Step(end)) {
      if (form_.Timer1WouldIdle()) ticks_left_ = 0;
    }
  }

 private:
  TForm1& form_;
  const std::vector<Command>& commands_;
  replay::Executor executor_;
  Command one_tick_;
  std::size_t next_ = 0;
  std::uint32_t ticks_left_ = 0;
};

}  // namespace

int WatchRecording(Screen& screen, const replay::Script& script, const WatchHooks& hooks) {
  PrivateFolder folder;
  std::string why;
  if (folder.path().empty()) {
    std::fprintf(stderr, "%s: cannot make a private folder to watch in\n", kAppName);
    return 1;
  }
  WatchPlatform platform(screen, folder.path());
  if (!replay::PrepareStart(script.start, platform.files(), folder.path(), why)) {
    std::fprintf(stderr, "%s: %s\n", kAppName, why.c_str());
    return 1;
  }
  TForm1 form(platform, script.start.seed.value_or(TRandom{}.Seed));
  // A damaged score file ends the game before its window shows; the
  // recording of it has nothing more to show.
  if (form.Closed()) return 0;

  Playback playback(form, script.commands);
  // A kept game is watched from where that game began: what came before
  // it in the same run of the game is played at once, unseen and unheard.
  std::size_t mark = 0;
  for (std::size_t i = 0; i < script.commands.size(); ++i) {
    if (script.commands[i].kind == CommandKind::WatchFromHere) mark = i;
  }
  platform.quiet = true;
  playback.RunTo(mark);
  platform.quiet = false;
  platform.Attach(&form);

  bool paused = false, fast = false, over = form.Closed(), quit = form.Closed();
  auto show = [&] {
    if (form.Closed()) return;
    std::string caption = form.Caption + " (watching";
    if (over) caption += ", ended: press a key";
    else if (paused) caption += ", paused";
    else if (fast) caption += ", 4x";
    screen.SetCaption(caption + ")");
    screen.Present(form);
  };
  screen.Show();
  show();

  LoopTimer pace(kTick, LoopClock::now());
  auto set_fast = [&](bool on) {
    if (on == fast) return;
    fast = on;
    pace = LoopTimer(fast ? kTick / kFast : kTick, LoopClock::now());
    show();
  };

  while (!quit) {
    const bool running = !paused && !over;
    const int wait = running ? WaitMs(LoopClock::now(), pace.Deadline()) : 1000;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait)) {
      do {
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
              if (!paused) pace = LoopTimer(fast ? kTick / kFast : kTick, LoopClock::now());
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
      } while (!quit && SDL_PollEvent(&e));
    }
    if (quit || paused || over) continue;
    if (pace.Due(LoopClock::now())) {
      if (!playback.Step()) over = true;
      if (form.Closed()) quit = true;
      show();
    }
  }

  if (!form.Closed()) {
    if (hooks.closing) hooks.closing(form);
    form.Close();
  }
  platform.Attach(nullptr);
  return 0;
}

}  // namespace qeb
