#pragma once
// The game's window on the desktop and the picture on it. The picture is
// scaled by the program itself straight into the window's pixels, and only
// the parts that changed are scaled and handed to the display: during play
// that is the ball, the paddle and what they touched, a few thousand pixels
// a frame instead of the whole window.
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "render/canvas.h"
#include "session/frame.h"
#include "session/mouse.h"
#include "session/session.h"
#include "session/timers.h"

namespace qeb {

// The name the desktop knows the program by.
inline constexpr const char* kAppName = "qeb-tolvan";

// How the window is to come up: in fullscreen or not, and its scale in a
// window (0: the automatic one).
struct WindowChoice {
  bool fullscreen = false;
  int scale = 0;
};

class Screen : public SessionView {
 public:
  Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen() override;

  // Creates the window hidden: it is shown once the form has been made. A
  // scale larger than the screen allows is brought down to what fits.
  bool Create(std::string& error, WindowChoice choice = {});

  SDL_Window* window() const { return window_; }
  bool shown() const { return shown_; }
  void Show();

  // Puts what changed of the session's picture on the screen; while the
  // window is hidden it comes up whole once shown.
  void Picture(const Bitmap& picture, const std::vector<TRect>& changed) override;
  void Title(const std::string& utf8) override { SetTitle(utf8); }
  void HandCursor(bool hand) override { SetHandCursor(hand); }
  // Puts the last frame up again (the window was uncovered, or the
  // display gave it new pixels).
  void Redraw();

  // Fullscreen takes the whole screen without changing its mode; the client
  // area is then drawn at the largest whole scale that fits, centred on
  // black. Leaving it brings the window back at its own scale.
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  // The window's scale when it is not fullscreen, and the largest that fits
  // the usable part of its display. SetScale takes effect at once in a
  // window (which is centred again) and on leaving fullscreen otherwise.
  int scale() const { return scale_; }
  int MaxScale() const;
  void SetScale(int scale);

  // The window's title, UTF-8.
  void SetTitle(const std::string& utf8);
  void SetHandCursor(bool hand);

  TPoint ClientPoint(int x, int y) const { return ToClient(x, y, placement_); }

  LoopClock::time_point first_frame() const { return first_frame_; }
  long presents() const { return presents_; }

 private:
  bool Fail(std::string& error);
  // The window's pixels; SDL makes them anew when the window's size changed.
  SDL_Surface* Surface();
  // Scales rects of the picture into the window's pixels and hands them to
  // the display; whole_window hands over the black around them too.
  void Draw(SDL_Surface* s, std::vector<TRect> rects, bool whole_window = false);
  void SetIcon();

  void Centre();

  SDL_Window* window_ = nullptr;
  bool fullscreen_ = false;
  int scale_ = 1;
  bool resize_on_leaving_ = false;  // the scale changed while fullscreen
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  Placement placement_;
  bool stale_ = false;  // the window's pixels were made anew
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool hand_shown_ = false;
  bool shown_ = false;
  // The picture on screen, the session's.
  const Bitmap* picture_ = nullptr;
  std::string title_ = "\x01";  // no title set yet
  LoopClock::time_point first_frame_{};
  long presents_ = 0;
};

}  // namespace qeb
