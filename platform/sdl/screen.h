#pragma once
// The game's window on the desktop and the picture on it. The picture is
// scaled by the program itself straight into the window's pixels, and only
// the parts that changed are scaled and handed to the display: during play
// that is the ball, the paddle and what they touched, a few thousand pixels
// a frame instead of the whole window.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/mouse.h"
#include "platform/timers.h"
#include "render/canvas.h"

namespace qeb {

class TForm1;

// The title of the window and of its message boxes.
inline constexpr const char* kMessageTitle = "QEB Tolvan";
// The name the desktop knows the program by.
inline constexpr const char* kAppName = "qeb-tolvan";

class Screen {
 public:
  Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen();

  // Creates the window hidden: it is shown once the form has been made.
  bool Create(std::string& error);

  SDL_Window* window() const { return window_; }
  bool shown() const { return shown_; }
  void Show();

  // Composes the client area and puts what changed on the screen: an idle
  // page costs a comparison, not a present.
  void Present(const TForm1& form);
  // Puts the last frame up again (the window was uncovered, or the
  // display gave it new pixels).
  void Redraw();

  void SetCaption(const std::string& caption_cp1252);
  void SetHandCursor(bool hand);

  TPoint ClientPoint(int x, int y) const { return ToClient(x, y, placement_); }

  LoopClock::time_point first_frame() const { return first_frame_; }
  long presents() const { return presents_; }

 private:
  bool Fail(std::string& error);
  // The window's pixels; SDL makes them anew when the window's size changed.
  SDL_Surface* Surface();
  void Draw(SDL_Surface* s, std::vector<TRect> rects);
  void SetIcon();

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

}  // namespace qeb
