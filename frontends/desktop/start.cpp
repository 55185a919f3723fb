#include "frontends/desktop/start.h"

#include <SDL.h>
#include <signal.h>
#include <langinfo.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "hall/submit.h"
#include "platform/posix/data_folder.h"
#include "replay/kept_games.h"
#include "replay/recorder.h"
#include "frontends/desktop/options.h"
#include "frontends/desktop/desktop.h"
#include "frontends/desktop/screen.h"
#include "frontends/desktop/loop.h"
#include "frontends/desktop/watch.h"
#include "frontends/desktop/window_keys.h"
#include "frontends/desktop/settings.h"
#include "session/session.h"
#include "session/timers.h"
#include "render/glyphs.h"
#include "replay/executor.h"
#include "replay/script.h"

namespace qeb {
namespace {

// Taken while the program's static objects are made, just before main: the
// start of the time to the first frame.
const LoopClock::time_point kProgramStart = LoopClock::now();

// Milestones of the start, for the statistics.
struct StartTimes {
  LoopClock::time_point video, glyphs, window, form;
};
StartTimes g_start;

bool StatsWanted() {
  const char* v = std::getenv("QEB_TOLVAN_STATS");
  return v && std::strcmp(v, "1") == 0;
}

// QEB_TOLVAN_STATE=1 prints the state line of the replay driver on standard
// error as the window closes; =seconds after every call of Timer2 as well.
// A recording's replay in the driver can then be held against the game.
enum class StatePrint { Never, AtExit, EverySecond };
StatePrint StatePrintWanted() {
  const char* v = std::getenv("QEB_TOLVAN_STATE");
  if (!v) return StatePrint::Never;
  if (std::strcmp(v, "1") == 0) return StatePrint::AtExit;
  if (std::strcmp(v, "seconds") == 0) return StatePrint::EverySecond;
  return StatePrint::Never;
}

void PrintState(const std::string& when, const TForm1& form) {
  std::fprintf(stderr, "qeb-tolvan-state %s %s\n", when.c_str(), replay::StateJson(form).c_str());
  std::fflush(stderr);
}

// The recording to watch, read and checked whole before a window opens.
bool ReadRecording(const std::string& path, replay::Script& script) {
  std::string text, why;
  if (!replay::ReadScriptFile(path, text, why)) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", kAppName, path.c_str(), why.c_str());
    return false;
  }
  script = replay::ParseScript(text);
  for (const replay::ParseError& e : script.errors) {
    std::fprintf(stderr, "%s: %s: line %d: %s\n", kAppName, path.c_str(), e.line, e.reason.c_str());
  }
  return script.errors.empty();
}


void PrintStats(const Session& session, const Screen& screen) {
  auto line = [](const char* key, double value) { std::fprintf(stderr, "qeb-tolvan-stats %s: %.3f\n", key, value); };
  const IntervalStats& t1 = session.timer1_stats();
  // Timer1's figures are over its calls only: the intervals between one
  // call and the next, not across the stretches (title page, pause) where
  // the tick was idle and not called.
  std::fprintf(stderr, "qeb-tolvan-stats timer1_count: %llu\n", static_cast<unsigned long long>(t1.Count()));
  std::fprintf(stderr, "qeb-tolvan-stats timer1_intervals: %llu\n", static_cast<unsigned long long>(t1.Intervals()));
  line("timer1_mean_ms", t1.MeanIntervalMs());
  line("timer1_p99_dev_ms", t1.P99DeviationMs());
  if (screen.first_frame() != LoopClock::time_point{}) {
    line("first_frame_ms", std::chrono::duration<double, std::milli>(screen.first_frame() - kProgramStart).count());
    // The same moment on the system's monotonic clock, for a measurement
    // from outside that starts before the program is loaded.
    std::fprintf(stderr, "qeb-tolvan-stats first_frame_monotonic_ns: %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            screen.first_frame().time_since_epoch())
                                            .count()));
  }
  std::fprintf(stderr, "qeb-tolvan-stats presents: %ld\n", screen.presents());
  // Where the start-up went: each milestone from the program's start.
  auto since = [](LoopClock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - kProgramStart).count();
  };
  line("start_video_ms", since(g_start.video));
  line("start_glyphs_ms", since(g_start.glyphs));
  line("start_window_ms", since(g_start.window));
  line("start_form_ms", since(g_start.form));
}

// SDL falls back on a window that is drawn nowhere ("offscreen") when it
// finds no display. For a game that is no window at all, and it would
// write its files with nobody to see it; so unless the user names a video
// driver, only the drivers of real displays are tried.
void PreferRealDisplays() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return;
  unsetenv("SDL_VIDEODRIVER");  // an empty one would hide the list below
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
}

// A hang-up (the terminal that started the game closed, the session ends)
// closes the window as Ctrl+C and a termination request do, so that the
// settings and the table are saved and the sound file goes. SDL makes its
// quit event of SIGINT and SIGTERM only, and wakes its event wait for
// them; a hang-up is handed on to it as SIGTERM.
//
// SIGQUIT keeps its meaning: stop at once and leave a core dump. It is
// what one sends a game that hangs, to see where it was; a clean close
// would run the very code that may be stuck, and no desktop ends a
// program with it.
void HangUpAsTermination(int) { raise(SIGTERM); }

class HangUpCloses {
 public:
  HangUpCloses() {
    struct sigaction term {};
    if (sigaction(SIGTERM, nullptr, &term) != 0 || sigaction(SIGHUP, nullptr, &old_) != 0) return;
    // A hang-up ignored from the start (nohup) stays ignored, and one that
    // SDL would not turn into a quit is left as it is.
    if (old_.sa_handler != SIG_DFL || term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN) return;
    struct sigaction hup {};
    hup.sa_handler = HangUpAsTermination;
    sigemptyset(&hup.sa_mask);
    hup.sa_flags = SA_RESTART;
    installed_ = sigaction(SIGHUP, &hup, nullptr) == 0;
  }
  // Before SDL gives SIGTERM back its default, which would then end the
  // program on a hang-up without a close.
  ~HangUpCloses() {
    if (installed_) sigaction(SIGHUP, &old_, nullptr);
  }
  HangUpCloses(const HangUpCloses&) = delete;
  HangUpCloses& operator=(const HangUpCloses&) = delete;

 private:
  struct sigaction old_ {};
  bool installed_ = false;
};

// Window titles are UTF-8 (" — paused"), and X11 passes a title on to the
// window manager only when the program's character type is UTF-8: the
// user's own, or C.UTF-8 where the user's is not. Nothing of the game reads
// the character type; the collation, numbers and messages stay "C".
void UseUtf8Characters() {
  if (std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C");
}

// The game itself, written down as it goes: to the file of --record, and
// in memory for keeping a game that earns a place among the best players.
void RunGame(Screen& screen, const Options& options, const DataFolder& folder, WindowKeeper& window) {
  const StatePrint state_print = StatePrintWanted();
  // Typed characters, for a best player's name.
  SDL_StartTextInput();
  SdlPlatform platform(screen, &folder);
  const std::string data = folder.path();
  long seconds = 0;
  const TForm1* form = nullptr;
  // The form starts from the generator's own seed, and finds the score
  // file as it is now.
  // A keeping killed halfway left its file; this copy holds the folder, so
  // no other is writing one.
  if (folder.state() == DataFolder::State::Ready) RemoveKeepingLeftovers(data + "/replays");
  // A save of the window's settings killed halfway left its new file too.
  if (folder.state() == DataFolder::State::Ready) RemoveSettingsLeftovers(SettingsPath());
  SessionSetup setup{
      .seed = TRandom{}.Seed,
      .record = true,
      .data_folder = data,
      .comment = std::string(kAppName) + " " QEB_VERSION ", recorded " + LocalTime("%Y-%m-%d %H:%M:%S"),
      .record_to = options.record.value_or(""),
      .record_replace = options.replace,
      // Without a folder of its own the game keeps no games either.
      .kept_folder = folder.state() == DataFolder::State::Ready ? data + "/replays" : "",
      .failure = [&platform](const std::string& why) { platform.ShowMessage(why); },
      .kept = nullptr,
      .every_second =
          [&] {
            ++seconds;
            if (state_print == StatePrint::EverySecond) PrintState("second " + std::to_string(seconds), *form);
          },
      .after_tick = nullptr,
      .closing =
          [&] {
            if (state_print != StatePrint::Never) PrintState("exit", *form);
          },
  };
  Session session(platform, screen, std::move(setup));
  form = &session.form();
  platform.Attach(&session);
  g_start.form = LoopClock::now();
  // The display going away closes the game as a termination does.
  const DisplayGoneShutdown display_gone([&] {
    if (session.Closed()) return;
    session.Close();
    session.recorder()->Flush();
  });
  // A damaged score file ends the program during start-up, after its
  // message; the window is then never shown.
  if (!session.Closed()) {
    DesktopLoop loop(session, screen, &window);
    screen.SetTitle(session.Title());
    screen.Show();
    // SDL reports the gamepads already plugged in as newly come, so those
    // and the ones plugged in later are taken the same way.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    loop.Run();
    if (StatsWanted()) PrintStats(session, screen);
  }
  platform.Attach(nullptr);
}

}  // namespace

int ClientScale(int usable_width, int usable_height) {
  return std::max(1, std::min(usable_width * 4 / 5 / kClientWidth, usable_height * 4 / 5 / kClientHeight));
}

int RunDesktop(int argc, char** argv) {
  // A message box of the game's, in a process of its own.
  if (argc == 5 && std::strcmp(argv[1], kMessageBoxMode) == 0) RunMessageBox(argv[2], argv[3], argv[4]);
  // The command line is answered before anything else: --help and a
  // mistyped option need no display, and leave no file behind.
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (!parsed.error.empty()) {
    // One line to say what is wrong, one to say where the rest is: the
    // whole usage would push the mistake off a small terminal.
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kAppName, parsed.error.c_str(), kAppName);
    return kBadUsageStatus;
  }
  const Options& options = parsed.options;
  if (options.help || options.version) {
    std::fputs(options.help ? UsageText().c_str() : VersionText().c_str(), stdout);
    return 0;
  }
  if (options.submit) return hall::SubmitGame(*options.submit, *options.hall, std::cout, std::cerr);
  replay::Script recording;
  if (options.watch && !ReadRecording(*options.watch, recording)) return kBadUsageStatus;
  // A recording that would write over a file is refused before any window
  // opens, as a mistyped option is; the file itself is made once the data
  // folder is held.
  if (options.record) {
    if (std::string why; !CanRecordTo(*options.record, options.replace, DataFolderPath(), why)) {
      std::fprintf(stderr, "%s: %s\n", kAppName, why.c_str());
      return kBadUsageStatus;
    }
  }
  // A recording's reader that goes away makes the next write fail with the
  // system's text, which the game reports; it must not end the game unsaved.
  ::signal(SIGPIPE, SIG_IGN);
  // The window as it was left, unless the command line says otherwise for
  // this run.
  const std::string settings_path = SettingsPath();
  const Settings stored = LoadSettings(settings_path);
  const WindowChoice choice{.fullscreen = options.fullscreen.value_or(stored.fullscreen),
                            .scale = options.scale.value_or(stored.scale)};

  UseUtf8Characters();

  // The name the desktop knows the program by, for its task bar entry and
  // for matching the window to its launcher.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppName, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppName, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, kAppName);
  // The game never needs the screen saver kept away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

  // The display comes first: without one the program must leave no trace,
  // and the form writes its files as soon as it is made.
  PreferRealDisplays();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::string why = SDL_GetError();
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) why += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    std::fprintf(stderr, "%s: cannot open a window: %s\n", kAppName, why.c_str());
    return 1;
  }
  // A 224 x 259 picture needs no graphics card: X11 takes the window's
  // pixels as they are, which spares the start-up the setting up of OpenGL
  // (about 100 ms with a software OpenGL) and the running game its threads.
  // Other displays may need SDL's OpenGL path for a window's pixels.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  WatchForDisplayGone();
  g_start.video = LoopClock::now();
  int status = 0;
  {
    HangUpCloses hang_up;
    TerminationWatch termination;
    // The letters are unpacked here rather than inside the first drawing,
    // so that the statistics show what they cost.
    GameGlyphs();
    g_start.glyphs = LoopClock::now();
    // The data folder is held before anything is written in it: a second
    // copy on the same folder would write its table over this one's new best
    // players. That copy says so and leaves without a trace. Watching plays
    // in a private folder of its own and needs no hold.
    std::optional<DataFolder> folder;
    if (!options.watch) {
      folder.emplace(DataFolderPath(), /*lock=*/true);
      if (folder->state() == DataFolder::State::Busy) {
        ShowDesktopMessage(nullptr, folder->error());
        SDL_Quit();
        return 1;
      }
    }
    Screen screen;
    std::string error;
    if (!screen.Create(error, choice)) {
      std::fprintf(stderr, "%s: cannot open a window: %s\n", kAppName, error.c_str());
      SDL_Quit();
      return 1;
    }
    if (options.scale && *options.scale > screen.scale()) {
      std::fprintf(stderr, "%s: a window at scale %d does not fit the screen; it has scale %d\n", kAppName,
                   *options.scale, screen.scale());
    }
    WindowKeeper window(screen, settings_path, stored);
    g_start.window = LoopClock::now();
    if (options.watch) {
      WatchHooks hooks;
      hooks.window = &window;
      if (StatePrintWanted() != StatePrint::Never) {
        hooks.closing = [](const TForm1& form) { PrintState("exit", form); };
      }
      status = WatchRecording(screen, recording, hooks);
    } else {
      RunGame(screen, options, *folder, window);
    }
  }
  SDL_Quit();
  return status;
}

}  // namespace qeb
