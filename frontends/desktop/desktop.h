#pragma once
// What the form asks of the desktop: message boxes, the shell, the data
// folder, the sound device and the screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "frontends/desktop/audio.h"
#include "platform/posix/posix_files.h"

struct SDL_Window;

namespace qeb {

class DataFolder;
class Screen;
class Session;

// A message box titled "QEB Tolvan" over parent (or none), its text wrapped
// to lines that fit a screen; on standard error (as one line) when no box
// can be shown.
void ShowDesktopMessage(SDL_Window* parent, const std::string& text);

// The first argument that starts this program as a message box's process,
// not as the game; after it the game's video driver (or ""), its window's
// X11 id (or 0) and the text.
inline constexpr const char* kMessageBoxMode = "--qeb-tolvan-message-box";
// Shows that box and ends the process: 0 when it was shown, 1 when not.
[[noreturn]] void RunMessageBox(const char* driver, const char* parent_id, const char* text);

// Notes a termination request (SIGTERM or SIGINT, a hang-up included) the
// moment it comes, beside SDL's own handling of it, which waits for the
// event loop: a message box that shows gives way to it at once, and the
// game closes as it does on a termination without a box. For as long as
// the object lives; made after SDL is started.
class TerminationWatch {
 public:
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;
};
// Whether a termination was requested while a TerminationWatch lived.
bool TerminationRequested();

// The X server going away ends the program inside Xlib, where nothing of
// the game would run. With the display watched, the shutdown given here
// runs first (once, in the game's own process, with no more drawing and
// no boxes), and the program then ends with status 1. Watched from when
// SDL's X11 video is started; a shutdown is in place for as long as its
// object lives.
void WatchForDisplayGone();
class DisplayGoneShutdown {
 public:
  explicit DisplayGoneShutdown(std::function<void()> shutdown);
  ~DisplayGoneShutdown();
  DisplayGoneShutdown(const DisplayGoneShutdown&) = delete;
  DisplayGoneShutdown& operator=(const DisplayGoneShutdown&) = delete;
};
// True once the display has gone: nothing more may be drawn.
bool DisplayGone();

// text in lines of at most width characters (UTF-8), broken at blanks, or
// after a "/" or anywhere inside a word too long for a line (a path). Line
// breaks already there stay.
std::string WrapMessage(const std::string& text, std::size_t width);

class SdlPlatform : public Platform {
 public:
  // folder is the data folder this copy of the game holds; without one (a
  // platform with a folder of its own overrides WindowsDirectory) the game
  // keeps no files.
  explicit SdlPlatform(Screen& screen, const DataFolder* folder = nullptr);

  void ShowMessage(const std::string& text) override;
  void ShellOpen(const std::string& target) override;
  std::string WindowsDirectory() override;
  Files& files() override { return files_; }
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override;
  void PresentNow() override;
  // What one event plays reaches the device as one change.
  void HandlerBegins() override { handler_.emplace(); }
  void HandlerEnds() override { handler_.reset(); }

  // The session whose picture the form shows now and then (null: none).
  void Attach(Session* session) { session_ = session; }

 private:
  Screen& screen_;
  const DataFolder* folder_;
  Session* session_ = nullptr;
  std::optional<SdlSoundHandler> handler_;
  PosixFiles files_;
};

}  // namespace qeb
