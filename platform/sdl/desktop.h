#pragma once
// What the form asks of the desktop: message boxes, the shell, the data
// folder, the sound device and the screen.
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix_files.h"

namespace qeb {

class Screen;
class TForm1;

class SdlPlatform : public Platform {
 public:
  explicit SdlPlatform(Screen& screen) : screen_(screen) {}

  void ShowMessage(const std::string& text) override;
  void ShellOpen(const std::string& target) override;
  std::string WindowsDirectory() override;
  Files& files() override { return files_; }
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override;
  void PresentNow() override;

  void Attach(const TForm1* form) { form_ = form; }

 private:
  Screen& screen_;
  const TForm1* form_ = nullptr;
  PosixFiles files_;
};

}  // namespace qeb
