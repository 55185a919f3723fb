#pragma once
// The platform without a screen, a sound device or a desktop: what the form
// asks of it is recorded as lines of text (the replay driver prints them,
// the tests read them). Message boxes are answered with OK at once.
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"

namespace qeb {

class HeadlessPlatform : public Platform {
 public:
  // dir stands for the Windows directory; it and its Temp folder are
  // created when missing. Its lock is the caller's to take (the replay
  // driver does), so that tests may make one platform after another.
  explicit HeadlessPlatform(std::string dir);

  void ShowMessage(const std::string& text) override { Emit("message " + text); }
  void ShellOpen(const std::string& target) override { Emit("open " + target); }
  std::string WindowsDirectory() override;
  Files& files() override { return files_; }
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override;
  void PresentNow() override { ++presents; }
  void SoundRequested(int n) override { Emit("sound " + std::to_string(n)); }
  void FormClosed() override { Emit("closed"); }

  // Every line so far, in order; OnLine (when set) sees each as it comes.
  std::vector<std::string> lines;
  std::function<void(const std::string&)> OnLine;
  // Off for long runs that only watch OnLine, so memory stays flat.
  bool KeepLines = true;
  int presents = 0;
  // When set, OpenAudio fails with this text (no sound device).
  std::string audio_failure;

 private:
  void Emit(const std::string& line) {
    if (KeepLines) lines.push_back(line);
    if (OnLine) OnLine(line);
  }
  std::string dir_;
  PosixFiles files_{dir_};
};

}  // namespace qeb
