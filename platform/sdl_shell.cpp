#include "platform/sdl_shell.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "assets/embedded.h"
#include "platform/data_dir.h"
#include "platform/font.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_events.h"
#include "platform/sdl_frame.h"
#include "platform/sdl_mouse.h"
#include "platform/sdl_timer.h"
#include "render/png.h"
#include "render/window.h"

namespace qeb {
namespace {

// Taken while the program's static objects are made, just before main: the
// start of the time to the first frame.
const LoopClock::time_point kProgramStart = LoopClock::now();

constexpr const char* kAppName = "qeb-tolvan";
constexpr const char* kMessageTitle = "QEB Tolvan";

// Milestones of the start, for the statistics.
struct StartTimes {
  LoopClock::time_point video, font, window, form;
};
StartTimes g_start;

bool StatsWanted() {
  const char* v = std::getenv("QEB_TOLVAN_STATS");
  return v && std::strcmp(v, "1") == 0;
}

// The window and what is on it. The picture is scaled by the program
// itself straight into the window's pixels, and only the parts that
// changed are scaled and handed to the display: during play that is the
// ball, the paddle and what they touched, a few thousand pixels a frame
// instead of the whole window.
class Screen {
 public:
  ~Screen() {
    if (window_) SDL_DestroyWindow(window_);
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
  }

  // Creates the window hidden: it is shown once the form has been made.
  bool Create(std::string& error) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable.h = 0;
    const int scale = ClientScale(usable.h);
    window_ = SDL_CreateWindow(kMessageTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kClientWidth * scale, kClientHeight * scale, SDL_WINDOW_HIDDEN);
    if (!window_) return Fail(error);
    if (!Surface()) return Fail(error);
    SetIcon();
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return true;
  }

  SDL_Window* window() const { return window_; }
  bool shown() const { return shown_; }

  void Show() {
    SDL_ShowWindow(window_);
    shown_ = true;
  }

  // Composes the client area and puts what changed on the screen: an idle
  // page costs a comparison, not a present.
  void Present(const TForm1& form) {
    if (!shown_) return;
    ComposeClientArea(form, next_);
    SDL_Surface* surface = Surface();
    if (!surface) return;
    std::vector<TRect> rects = ChangedRects(on_screen_, next_);
    if (rects.empty()) return;
    std::swap(next_, on_screen_);
    Draw(surface, rects);
  }

  // Puts the last frame up again (the window was uncovered, or the
  // display gave it new pixels).
  void Redraw() {
    SDL_Surface* surface = Surface();
    if (!surface || on_screen_.Width() == 0) return;
    Draw(surface, {{0, 0, kClientWidth, kClientHeight}});
  }

  void SetCaption(const std::string& caption_cp1252) {
    if (caption_cp1252 == caption_) return;
    caption_ = caption_cp1252;
    const std::string text = caption_.empty() ? kMessageTitle : Cp1252ToUtf8(caption_);
    SDL_SetWindowTitle(window_, text.c_str());
  }

  void SetHandCursor(bool hand) {
    if (hand == hand_shown_) return;
    hand_shown_ = hand;
    if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
  }

  TPoint ClientPoint(int x, int y) const { return ToClient(x, y, placement_); }

  LoopClock::time_point first_frame() const { return first_frame_; }
  long presents() const { return presents_; }

 private:
  bool Fail(std::string& error) {
    error = SDL_GetError();
    return false;
  }

  // The window's pixels; SDL makes them anew when the window's size changed.
  SDL_Surface* Surface() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return nullptr;
    if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
      surface_ = s;
      surface_w_ = s->w;
      surface_h_ = s->h;
      placement_ = PlaceClient(s->w, s->h);
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
      if (on_screen_.Width() != 0) stale_ = true;
    }
    return s;
  }

  void Draw(SDL_Surface* s, std::vector<TRect> rects) {
    if (stale_) {
      stale_ = false;
      rects = {{0, 0, kClientWidth, kClientHeight}};
    }
    const Placement p = placement_;
    std::vector<SDL_Rect> out;
    out.reserve(rects.size());
    const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (const TRect& r : rects) {
      SDL_Rect d{p.left + r.Left * p.scale, p.top + r.Top * p.scale, r.Width() * p.scale, r.Height() * p.scale};
      if (direct) {
        ScaleInto(on_screen_, r, p, static_cast<std::uint32_t*>(s->pixels), s->pitch);
      } else {
        // Any other pixel format: SDL converts while it scales.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(on_screen_.Pixels().data(), kClientWidth, kClientHeight,
                                                              32, kClientWidth * 4, SDL_PIXELFORMAT_RGB888);
        if (src) {
          SDL_Rect from{r.Left, r.Top, r.Width(), r.Height()};
          SDL_BlitScaled(src, &from, s, &d);
          SDL_FreeSurface(src);
        }
      }
      out.push_back(d);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurfaceRects(window_, out.data(), static_cast<int>(out.size()));
    ++presents_;
    if (first_frame_ == LoopClock::time_point{}) first_frame_ = LoopClock::now();
  }

  void SetIcon() {
    try {
      Bitmap icon = DecodePng(assets::icon32());
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.Pixels().data(), icon.Width(), icon.Height(), 32,
                                                          icon.Width() * 4, SDL_PIXELFORMAT_RGB888);
      if (s) {
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
      }
    } catch (const PngError&) {
      // A window without its icon is still the game.
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  Placement placement_;
  bool stale_ = false;  // the window's pixels were made anew
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool hand_shown_ = false;
  bool shown_ = false;
  Bitmap next_, on_screen_;
  std::string caption_ = "\x01";  // no caption set yet
  LoopClock::time_point first_frame_{};
  long presents_ = 0;
};

class SdlPlatform : public Platform {
 public:
  explicit SdlPlatform(Screen& screen) : screen_(screen) {}

  void ShowMessage(const std::string& text) override {
    SDL_Window* parent = screen_.shown() ? screen_.window() : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kMessageTitle, text.c_str(), parent) != 0) {
      std::fprintf(stderr, "%s: %s\n", kAppName, text.c_str());
    }
  }
  void ShellOpen(const std::string& target) override { SDL_OpenURL(target.c_str()); }
  std::string WindowsDirectory() override {
    const std::string dir = DataDirectory();
    // A folder that cannot be made is reported by the first file step in it.
    if (MakePrivateDirs(dir)) MakePrivateDirs(dir + "/Temp");
    return dir;
  }
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override { return MakeSdlAudioOut(error); }
  void PresentNow() override {
    if (form_) screen_.Present(*form_);
  }

  void Attach(const TForm1* form) { form_ = form; }

 private:
  Screen& screen_;
  const TForm1* form_ = nullptr;
};

class Shell {
 public:
  Shell(TForm1& form, Screen& screen)
      : form_(form),
        screen_(screen),
        pointer_(form),
        router_(form, pointer_,
                {.after_handler = [this](bool over_label) { Show(over_label); },
                 .redraw = [this] { screen_.Redraw(); },
                 .to_client = [this](int x, int y) { return screen_.ClientPoint(x, y); }}) {}

  void Run() {
    const auto start = LoopClock::now();
    LoopTimer timer1(std::chrono::milliseconds(30), start);
    LoopTimer timer2(std::chrono::milliseconds(1000), start);
    AfterHandler();
    while (!form_.Closed()) {
      auto now = LoopClock::now();
      if (timer1.Due(now)) {
        if (stats_) timer1_stats_.Fired(now);
        const bool title = form_.Notebook1.PageIndex == 1;
        form_.Dispatch([this] { form_.Timer1Timer(); });
        // The game tick does nothing while the title page shows, so an
        // idle title page is not composed 33 times a second just to find
        // it unchanged. Timer2 still looks once a second.
        if (title && form_.Notebook1.PageIndex == 1) {
          screen_.SetCaption(form_.Caption);
        } else {
          AfterHandler();
        }
      }
      if (!form_.Closed() && timer2.Due(now)) {
        form_.Dispatch([this] { form_.Timer2Timer(); });
        AfterHandler();
      }
      if (form_.Closed()) break;
      now = LoopClock::now();
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, WaitMs(now, std::min(timer1.Deadline(), timer2.Deadline())))) {
        router_.Handle(e);
        // Take what else is waiting, but not so much that a flood of
        // events holds the timers back.
        for (int n = 0; n < 64 && !form_.Closed() && SDL_PollEvent(&e); ++n) router_.Handle(e);
      }
    }
  }

  void EnableStats() { stats_ = true; }
  const IntervalStats& timer1_stats() const { return timer1_stats_; }

 private:
  // What shows at the end of every handler: the picture, the caption, the
  // labels under a pointer that may not have moved, and the cursor.
  void AfterHandler() {
    if (form_.Closed()) return;
    Show(pointer_.Update());
  }
  void Show(bool over_label) {
    screen_.SetHandCursor(over_label);
    screen_.SetCaption(form_.Caption);
    screen_.Present(form_);
  }

  TForm1& form_;
  Screen& screen_;
  LabelPointer pointer_;
  EventRouter router_;
  bool stats_ = false;
  IntervalStats timer1_stats_{std::chrono::milliseconds(30)};
};

void PrintStats(const Shell& shell, const Screen& screen) {
  auto line = [](const char* key, double value) { std::fprintf(stderr, "qeb-tolvan-stats %s: %.3f\n", key, value); };
  const IntervalStats& t1 = shell.timer1_stats();
  std::fprintf(stderr, "qeb-tolvan-stats timer1_count: %llu\n", static_cast<unsigned long long>(t1.Count()));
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
  line("start_font_ms", since(g_start.font));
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

}  // namespace

int ClientScale(int usable_height) {
  return std::max(1, usable_height * 4 / 5 / kClientHeight);
}

int RunSdlShell(int, char**) {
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
  g_start.video = LoopClock::now();
  {
    try {
      GameFont::Get();
      g_start.font = LoopClock::now();
    } catch (const FontError& e) {
      std::fprintf(stderr, "%s: %s\n", kAppName, e.what());
      SDL_Quit();
      return 1;
    }
    Screen screen;
    std::string error;
    if (!screen.Create(error)) {
      std::fprintf(stderr, "%s: cannot open a window: %s\n", kAppName, error.c_str());
      SDL_Quit();
      return 1;
    }
    g_start.window = LoopClock::now();
    // Typed characters, for a best player's name.
    SDL_StartTextInput();
    SdlPlatform platform(screen);
    TForm1 form(platform);
    platform.Attach(&form);
    g_start.form = LoopClock::now();
    // A damaged score file ends the program during start-up, after its
    // message; the window is then never shown.
    if (!form.Closed()) {
      Shell shell(form, screen);
      if (StatsWanted()) shell.EnableStats();
      screen.SetCaption(form.Caption);
      screen.Show();
      shell.Run();
      if (StatsWanted()) PrintStats(shell, screen);
    }
    platform.Attach(nullptr);
  }
  SDL_Quit();
  return 0;
}

}  // namespace qeb
