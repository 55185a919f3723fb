#pragma once
// A recording (a .replay of the desktop's or the browser's) watched on the
// page: played at the pace it was played, with its sound, on a private
// folder of the page's files that never reaches the stored best players.
// What came before its watch-from-here mark plays first, unseen and
// unheard, as fast as the page can while it keeps answering. Space pauses and plays on, Right held runs it four times as
// fast, and once it has ended any key ends the watching.
#include <memory>
#include <string>
#include <string_view>

#include "frontends/browser/canvas_upload.h"
#include "frontends/browser/web_platform.h"
#include "replay/script.h"
#include "session/timers.h"

namespace qeb {

class TForm1;
namespace replay {
class Playback;
}

// The folder of the page's files that stands for the Windows directory of
// a watching.
inline constexpr const char* kWatchDirectory = "/watching";

class WatchPlatform : public WebPlatform {
 public:
  std::string WindowsDirectory() override;
  Files& files() override { return files_; }
  void ShellOpen(const std::string&) override {}
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override;
  // The watching's window closing is no end of the page's game.
  void FormClosed() override {}

  bool quiet = false;

 private:
  PosixFiles files_;
};

class WatchPage {
 public:
  explicit WatchPage(replay::Script script);
  ~WatchPage();

  // Sets up the recording's start and plays what comes before its mark.
  // False with the reason when its start cannot be made.
  bool Start(std::string& error);
  void Frame();
  // A key of the page, by its DOM code. True once the watching is to end.
  bool Key(bool down, std::string_view code);
  // The page was hidden or lost the focus: the watching pauses.
  void Leave();
  // The watched window's state, as the replay driver's state line gives it.
  std::string State() const;

 private:
  void CatchUp();
  void Show();

  replay::Script script_;
  WatchPlatform platform_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<replay::Playback> playback_;
  CanvasUpload upload_;
  LoopTimer pace_;
  bool catching_up_ = false, paused_ = false, fast_ = false, over_ = false;
  std::string title_;
};

}  // namespace qeb
