#pragma once
// What the form asks of the desktop: message boxes, the shell, the data
// folder, the sound device and the screen.
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"

struct SDL_Window;

namespace qeb {

class DataFolder;
class Screen;
class TForm1;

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

  void Attach(TForm1* form) { form_ = form; }

 private:
  Screen& screen_;
  const DataFolder* folder_;
  TForm1* form_ = nullptr;
  PosixFiles files_;
};

}  // namespace qeb
