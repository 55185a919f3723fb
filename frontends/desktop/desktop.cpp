#include "frontends/desktop/desktop.h"

#include <SDL.h>

#include <cstdio>

#include "platform/posix/data_dir.h"
#include "session/shell_url.h"
#include "frontends/desktop/audio.h"
#include "frontends/desktop/screen.h"
#include "frontends/desktop/termination.h"

namespace qeb {

void ShowDesktopMessage(SDL_Window* parent, const std::string& text) {
  // Once the game has been asked to end, a box would only hold it up: the
  // message goes to standard error, as where no box can be shown.
  if (ShowUnlessTerminated([&] {
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kMessageTitle, text.c_str(), parent);
      }) != 0) {
    std::fprintf(stderr, "%s: %s\n", kAppName, text.c_str());
  }
}

SdlPlatform::SdlPlatform(Screen& screen, const DataFolder* folder)
    : screen_(screen), folder_(folder), files_(folder ? folder->path() : std::string()) {}

void SdlPlatform::ShowMessage(const std::string& text) {
  // The box waits for the player; what the handler played so far does not,
  // nor the picture of the last refresh.
  SdlSoundHandler::HandOverNow();
  screen_.ShowComposed();
  ShowDesktopMessage(screen_.shown() ? screen_.window() : nullptr, text);
}

void SdlPlatform::ShellOpen(const std::string& target) { SDL_OpenURL(ShellUrl(target).c_str()); }

std::string SdlPlatform::WindowsDirectory() {
  if (!folder_) return "";
  if (folder_->state() != DataFolder::State::Ready) {
    ShowMessage(folder_->error());
    return "";
  }
  return folder_->path();
}

std::unique_ptr<AudioOut> SdlPlatform::OpenAudio(std::string& error) { return MakeSdlAudioOut(error); }

// The Pad's refresh: the picture is taken now and shown once, as the
// handler ends (or before a message box it shows).
void SdlPlatform::PresentNow() {
  if (form_) screen_.Compose(*form_);
}

}  // namespace qeb
