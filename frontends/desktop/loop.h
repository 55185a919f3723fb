#pragma once
// The one event loop of the desktop game: the session's deadlines and the
// window's events, on one thread.
#include "frontends/desktop/events.h"

namespace qeb {

class Screen;
class Session;
class WindowKeeper;

class DesktopLoop {
 public:
  // window carries out fullscreen and the window's scale and remembers
  // them (null: those keys do nothing).
  DesktopLoop(Session& session, Screen& screen, WindowKeeper* window = nullptr);

  // Runs the session until its window closes.
  void Run();

 private:
  Session& session_;
  SDL_Window* window_;
  EventRouter router_;
};

}  // namespace qeb
