#pragma once
// What the form asks of the desktop: message boxes, the shell, the data
// folder, the sound device and the screen.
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

// A message box titled "QEB Tolvan" over parent (or none); on standard
// error when no box can be shown.
void ShowDesktopMessage(SDL_Window* parent, const std::string& text);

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
