// qeb-tolvan-soak: an endurance run of a session, its lines played by the
// replay executor, over random but
// plausible play (new games, releases, arrows, pauses, the hidden mode's
// board and paddle keys, names typed, ticks and seconds), from a fixed seed
// so any failure can be run again. After every tick the ball and the paddle
// must be inside the playfield; at the end the heap must be where it was
// after warming up; no message box may appear (the run's files are fresh); a
// tick that Timer1WouldIdle() calls idle must change nothing.
//
//   qeb-tolvan-soak [--ticks N] [--seconds S] [--seed S] [--script-out FILE]
//
// Stops at N ticks or after S seconds, whichever comes first. With
// --script-out the generated commands are written as a replay script, so a
// failure is also a ready bug report for qeb-tolvan-replay.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not ship with every compiler):
// the bytes the program holds, without the quarantine of freed blocks.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define QEB_SOAK_ASAN 1
#else
#include <malloc.h>
#endif

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "replay/executor.h"
#include "replay/script.h"
#include "session/session.h"

namespace {

namespace fs = std::filesystem;
using qeb::TForm1;
using qeb::replay::Command;
using qeb::replay::Executor;

std::size_t HeapInUse() {
#ifdef QEB_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
#endif
}

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

double Mb(std::size_t bytes) { return bytes / (1024.0 * 1024.0); }

struct Options {
  std::uint64_t ticks = 1'000'000;
  double seconds = 0;  // 0: no time limit
  std::uint64_t seed = 20261218;
  std::string scriptOut;
};

class Soak {
 public:
  Soak(const Options& o, const std::string& dir) : options_(o), rng_(o.seed), platform_(dir) {
    platform_.KeepLines = false;
    platform_.OnLine = [this](const std::string& line) { OnLine(line); };
    session_ = std::make_unique<qeb::Session>(platform_, view_, qeb::SessionSetup{});
    form_ = &session_->form();
    session_->Start(std::chrono::steady_clock::now());
    executor_ = std::make_unique<Executor>(*form_, state_sink_, std::cerr);
    executor_->AfterTick = [this] { AfterTick(); };
    if (!o.scriptOut.empty()) {
      script_.open(o.scriptOut, std::ios::binary | std::ios::trunc);
      script_ << "# qeb-tolvan-soak --seed " << o.seed << "\n";
    }
  }

  int Run() {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::size_t heapWarm = 0, rssWarm = 0;
    const std::uint64_t warmTicks = std::min<std::uint64_t>(options_.ticks / 20, 20'000);
    bool warm = false;
    while (ok_ && ticks_ < options_.ticks && (options_.seconds <= 0 || elapsed() < options_.seconds)) {
      Step();
      if (!warm && (ticks_ >= warmTicks || (options_.seconds > 0 && elapsed() > options_.seconds / 20))) {
        warm = true;
        heapWarm = HeapInUse();
        rssWarm = ResidentBytes();
        warmAt_ = ticks_;
      }
    }
    if (ok_ && !form_->Closed()) Line("close");
    const double secs = elapsed();
    const std::size_t heapEnd = HeapInUse(), rssEnd = ResidentBytes();

    std::printf("soak: seed %llu, %llu ticks, %llu seconds, %llu commands in %.1f s (%.0f ticks/s)\n",
                static_cast<unsigned long long>(options_.seed), static_cast<unsigned long long>(ticks_),
                static_cast<unsigned long long>(seconds_), static_cast<unsigned long long>(commands_), secs,
                ticks_ / std::max(secs, 1e-9));
    std::printf("soak: %llu games, %llu board-start sounds, highest board %d, %llu names entered, %llu sounds\n",
                static_cast<unsigned long long>(games_), static_cast<unsigned long long>(boardStarts_), maxLevel_,
                static_cast<unsigned long long>(names_), static_cast<unsigned long long>(sounds_));
#ifdef QEB_SOAK_ASAN
    const char* rssNote = " (sanitizer build: resident size includes its quarantine)";
#else
    const char* rssNote = "";
#endif
    std::printf("soak: heap in use %.2f MB after %llu ticks, %.2f MB at the end; resident %.1f MB, then %.1f MB%s\n",
                Mb(heapWarm), static_cast<unsigned long long>(warmAt_), Mb(heapEnd), Mb(rssWarm), Mb(rssEnd), rssNote);
    if (ok_ && warm && heapEnd > heapWarm + kHeapSlack) {
      Fail("the heap grew by " + std::to_string(heapEnd - heapWarm) + " bytes");
    }
#ifndef QEB_SOAK_ASAN
    if (ok_ && warm && rssEnd > rssWarm + kResidentSlack) {
      Fail("resident memory grew by " + std::to_string(rssEnd - rssWarm) + " bytes");
    }
#endif
    std::fflush(stdout);
    return ok_ ? 0 : 1;
  }

 private:
  // Room for what a long run legitimately settles into (the glyph cache,
  // the best-players table, stream buffers), far below a leak per tick.
  static constexpr std::size_t kHeapSlack = 512 * 1024;
  static constexpr std::size_t kResidentSlack = 4 * 1024 * 1024;

  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  // Runs one script line, the way the driver would.
  void Line(const std::string& text) {
    if (!ok_) return;
    Command c;
    std::string error;
    ++lineNo_;
    if (!qeb::replay::ParseLine(text, lineNo_, c, error) || !error.empty()) {
      Fail("generated a line the driver refuses: '" + text + "': " + error);
      return;
    }
    recent_.push_back(text);
    if (recent_.size() > 40) recent_.pop_front();
    if (script_.is_open()) script_ << text << '\n';
    ++commands_;
    if (c.kind == qeb::replay::CommandKind::Second) seconds_ += c.number;
    const bool wasTitle = IsTitlePage(*form_);
    // Each line as the player's front end would run it: one event of the
    // session, shown when done.
    bool open = !form_->Closed();
    session_->Replayed([&] { open = executor_->Run(c); });
    if (!open && ok_ && c.kind != qeb::replay::CommandKind::Close) Fail("the window closed itself");
    if (wasTitle && !IsTitlePage(*form_)) ++games_;
    state_sink_.str("");
  }

  // What a tick could change that anyone could see: the window's loop
  // skips the ticks that Timer1WouldIdle() says would change none of it.
  std::string Seen() const {
    const TForm1& f = *form_;
    std::string seen = qeb::replay::StateJson(f) + ' ' + std::to_string(lines_) + ' ' + std::to_string(platform_.presents);
    for (const qeb::TImage* image : {&f.Pad, &f.Ind, &f.Zzas}) {
      const auto& pixels = image->Picture.Pixels();
      seen.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof pixels[0]);
    }
    return seen;
  }

  void Ticks(int n) {
    // Timer2 fires once for every 33 or so of Timer1's 30 ms ticks.
    for (int i = 0; i < n && ok_ && ticks_ < options_.ticks; ++i) {
      const bool idle = form_->Timer1WouldIdle();
      const std::string before = idle ? Seen() : std::string();
      Line("tick");
      if (idle && Seen() != before) Fail("a tick changed the game where Timer1WouldIdle() said it would not");
      if (++sinceSecond_ >= 33) {
        sinceSecond_ = 0;
        Line("second");
      }
    }
  }

  void TypeName() {
    static const char* const pieces[] = {"Ann", "Bo", "Zo\xC3\xAB", "J\xC3\xBCrgen", "Max Power", "Ren\xC3\xA9",
                                         "\xC3\x85sa", "Li", "Ng", "Oskar the Great Grand", "X", "\xE2\x82\xAC-man"};
    std::string name = pieces[Below(12)];
    if (Chance(30)) name += " " + std::string(pieces[Below(12)]);
    Line("type " + name);
    if (Chance(30)) Line("char 8");  // Backspace
    Line("char 13");                 // Enter: accepted once two characters long
    if (form_->NameEntry && Chance(50)) Line("type ok");
    if (form_->NameEntry) Line("char 13");
    ++names_;
  }

  void HiddenMode() {
    Line("key 81");  // Q
    Line("key 84");  // T
    static const int commands[] = {49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 189, 187, 220,  // boards 1 to 13
                                   112, 113, 114,                                           // paddle classes
                                   76,                                                      // lives
                                   65, 97, 32};                                             // restart, keypad 1, Space
    Line("key " + std::to_string(commands[Below(20)]));
  }

  void Step() {
    TForm1& f = *form_;
    if (f.NameEntry) {
      Ticks(Below(3));
      TypeName();
      return;
    }
    if (IsTitlePage(f)) {
      const int r = Below(100);
      if (r < 50) Line("key 13");
      else if (r < 70) Line("click START");
      else if (r < 85) Line("click SCORES");
      else Ticks(1 + Below(10));
      return;
    }
    const int r = Below(1000);
    if (r < 500) {
      Ticks(1 + Below(40));
    } else if (r < 620) {
      // Steer: hold an arrow for a while, then let go.
      const int arrow = Chance(50) ? 37 : 39;
      Line("down " + std::to_string(arrow));
      Ticks(1 + Below(25));
      Line("up " + std::to_string(arrow));
    } else if (r < 720) {
      Line("key 32");  // release the ball, resume, leave a finished game
    } else if (r < 760) {
      Line("key 19");  // pause
      Ticks(Below(20));
      Line("key 32");
    } else if (r < 830) {
      HiddenMode();
    } else if (r < 845) {
      Line("key 77");  // auto-move
    } else if (r < 855) {
      Line("key 83");  // sound
    } else if (r < 870) {
      Line("second " + std::to_string(1 + Below(30)));  // let a safety net run out
    } else if (r < 880) {
      Line("key " + std::to_string(Below(256)));  // any key at all
    } else if (r < 885) {
      Line("state");
    } else if (r < 935) {
      Play(100 + Below(1500));
    } else if (r < 938) {
      // A long game: a good player who tops the lives up in the hidden mode
      // (L keeps it armed; Space then leaves it) and so gets far.
      Line("key 81");
      Line("key 84");
      Line("key 76");
      Line("key 32");
      Play(5000 + Below(20000), true);
    } else {
      Ticks(40 + Below(200));
    }
  }

  // A good player for a while: the paddle follows the ball, so boards get
  // cleared and the later boards, the boss round and the bonus boards come.
  void Play(int ticks, bool topUpLives = false) {
    int held = 0;  // the arrow held down, 0 for none
    for (int i = 0; i < ticks && ok_ && ticks_ < options_.ticks; ++i) {
      const TForm1& f = *form_;
      if (f.Notebook1.PageIndex != 0 || f.NameEntry) break;
      if (topUpLives && f.Board.Lives == 1) {
        Line("key 81");
        Line("key 84");
        Line("key 76");
        Line("key 32");  // in play Space only leaves the hidden mode
      }
      if (f.Waiting) Line("key 32");
      const int target = f.BallX + 4 - f.Paddle.Width / 2 + (Below(9) - 4);
      const int want = f.PaddleX < target - 4 ? 39 : f.PaddleX > target + 4 ? 37 : 0;
      if (want != held) {
        if (held) Line("up " + std::to_string(held));
        if (want) Line("down " + std::to_string(want));
        held = want;
      }
      Ticks(1);
    }
    if (held) Line("up " + std::to_string(held));
  }

  void AfterTick() {
    ++ticks_;
    const TForm1& f = *form_;
    if (f.Board.Level == 0) return;  // no game has started yet: nothing is placed
    maxLevel_ = std::max<int>(maxLevel_, f.Board.Level);
    const int padW = f.Pad.Width(), padH = f.Pad.Height();
    std::string what;
    if (f.BallX < 1 || f.BallX > padW - 9) what += " BallX " + std::to_string(f.BallX);
    if (f.BallY < 1 || f.BallY > padH - 9) what += " BallY " + std::to_string(f.BallY);
    if (f.PaddleX < 0 || f.PaddleX > padW - 2 - f.Paddle.Width) {
      what += " PaddleX " + std::to_string(f.PaddleX) + " (width " + std::to_string(f.Paddle.Width) + ")";
    }
    if (!what.empty()) {
      Fail("out of range after tick " + std::to_string(ticks_) + " on board " + std::to_string(f.Board.Level) + ":" + what +
           "\nstate " + qeb::replay::StateJson(f));
    }
  }

  void OnLine(const std::string& line) {
    ++lines_;
    if (line.rfind("sound ", 0) == 0) {
      ++sounds_;
      if (line == "sound 4") ++boardStarts_;
    } else if (line.rfind("message ", 0) == 0) {
      Fail("a message box appeared: " + line.substr(8));
    }
  }

  void Fail(const std::string& why) {
    if (!ok_) return;
    ok_ = false;
    std::cerr << "soak: FAILED at line " << lineNo_ << ": " << why << "\nsoak: the last commands were:\n";
    for (const std::string& l : recent_) std::cerr << "  " << l << '\n';
    std::cerr << "soak: run again with --seed " << options_.seed << " --script-out FILE for the whole script\n";
  }

  Options options_;
  std::mt19937_64 rng_;
  qeb::HeadlessPlatform platform_;
  // The picture the session hands over, looked at by nobody.
  struct : qeb::SessionView {
    void Picture(const qeb::Bitmap&, const std::vector<qeb::TRect>&) override {}
  } view_;
  std::unique_ptr<qeb::Session> session_;
  TForm1* form_ = nullptr;
  std::ostringstream state_sink_;  // the state lines are not wanted here
  std::unique_ptr<Executor> executor_;
  std::ofstream script_;
  std::deque<std::string> recent_;
  bool ok_ = true;
  int lineNo_ = 0;
  int sinceSecond_ = 0;
  std::uint64_t lines_ = 0;  // the platform's lines so far
  int maxLevel_ = 0;
  std::uint64_t ticks_ = 0, seconds_ = 0, commands_ = 0, games_ = 0, boardStarts_ = 0, names_ = 0, sounds_ = 0;
  std::uint64_t warmAt_ = 0;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    try {
      if (a == "--ticks") o.ticks = std::stoull(v);
      else if (a == "--seconds") o.seconds = std::stod(v);
      else if (a == "--seed") o.seed = std::stoull(v);
      else if (a == "--script-out") o.scriptOut = v;
      else return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::cerr << "usage: qeb-tolvan-soak [--ticks N] [--seconds S] [--seed S] [--script-out FILE]\n";
    return 2;
  }
  std::string tmpl = (fs::temp_directory_path() / "qeb-tolvan-soak-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("qeb-tolvan-soak: mkdtemp");
    return 1;
  }
  int status;
  {
    Soak soak(options, tmpl);
    status = soak.Run();
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  return status;
}
