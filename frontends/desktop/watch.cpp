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
    std::error_code ec;
    fs::create_directories(dir_ + "/Temp", ec);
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

constexpr const char* kFolderPrefix = "qeb-tolvan-watch-";

// The private folders of watchings that were killed: those of the user's
// whose lock nobody holds. One just made is left alone for a while, as its
// watching may not have taken its lock yet.
void RemoveStaleFolders(const fs::path& base) {
  std::error_code ec;
  const uid_t me = ::geteuid();
  const std::time_t now = std::time(nullptr);
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kFolderPrefix) || name.size() != std::strlen(kFolderPrefix) + 6) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == me && now - st.st_mtime > 10 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code gone;
      fs::remove_all(it->path(), gone);
    }
    ::close(fd);
  }
}

class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
      const char* tmpdir = std::getenv("TMPDIR");
      error_ = std::string(tmpdir && *tmpdir ? tmpdir : "the temporary folder") + ": " + ec.message();
      return;
    }
    RemoveStaleFolders(base);
    std::string tmpl = (base / (std::string(kFolderPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) {
      error_ = (base / "").string() + ": " + std::strerror(errno);
      return;
    }
    path_ = tmpl;
    // Held while the watching lives, so that a later one tells a folder
    // left by a killed watching from one in use.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX | LOCK_NB);
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
    if (lock_ >= 0) ::close(lock_);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  int lock_ = -1;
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
  // Every so often between the steps, keep() is asked whether to go on.
  // False when it said no.
  bool RunTo(std::size_t end, const std::function<bool()>& keep) {
    for (unsigned n = 1; Step(end); ++n) {
      if (form_.Timer1WouldIdle()) ticks_left_ = 0;
      if (n % 4096 == 0 && !keep()) return false;
    }
    return true;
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
    std::fprintf(stderr, "%s: cannot make a private folder to watch in: %s\n", kAppName, folder.error().c_str());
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

  // The display going away ends the watching as a close does, and the
  // private folder goes with it.
  const DisplayGoneShutdown display_gone([&] {
    if (!form.Closed()) {
      if (hooks.closing) hooks.closing(form);
      form.Close();
    }
    std::error_code ec;
    fs::remove_all(folder.path(), ec);
  });

  Playback playback(form, script.commands);
  // A kept game is watched from where that game began: what came before
  // it in the same run of the game is played at once, unseen and unheard.
  std::size_t mark = 0;
  for (std::size_t i = 0; i < script.commands.size(); ++i) {
    if (script.commands[i].kind == CommandKind::WatchFromHere) mark = i;
  }
  platform.quiet = true;
  // A long run-up keeps the window answering: after half a second it
  // shows, says that it is catching up, and it closes at once when asked
  // to (a termination request included). A short one stays unseen.
  auto last_shown = LoopClock::now();
  const bool caught_up = playback.RunTo(mark, [&] {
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
      screen.SetCaption(form.Caption + " (watching, catching up)");
      if (!screen.shown()) screen.Show();
      screen.Present(form);
    }
    return true;
  });
  platform.quiet = false;
  platform.Attach(&form);

  bool paused = false, fast = false, over = form.Closed(), quit = form.Closed() || !caught_up;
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
