#pragma once
// What the form asks of the browser: a page dialog for messages, a new tab
// for addresses, a folder of the in-memory file system for the Windows
// directory (its score file kept in IndexedDB by the page), WebAudio for
// the one voice.
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "frontends/browser/web_files.h"

namespace qeb {

// The data folder in the page's files: it stands for the Windows directory.
inline constexpr const char* kWebDataFolder = "/qeb";

class WebPlatform : public Platform {
 public:
  void ShowMessage(const std::string& text) override;
  void ShellOpen(const std::string& target) override;
  std::string WindowsDirectory() override;
  Files& files() override { return files_; }
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override;
  void PresentNow() override {
    if (present) present();
  }
  void FormClosed() override;

  std::function<void()> present;

 protected:
  // The folder dir with its Temp folder in the page's files, made if new.
  static std::string FolderWithTemp(const std::string& dir);

 private:
  WebFiles files_{kWebDataFolder};
};

}  // namespace qeb
