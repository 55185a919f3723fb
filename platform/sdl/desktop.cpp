/*
 * Carries out the form's requests with SDL calls and hands sound and drawing on to MakeSdlAudioOut
 * and Screen.
 */
#include "platform/sdl/desktop.h"

#include <SDL.h>

#include <cstdio>

#include "platform/data_dir.h"
#include "platform/shell_url.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/screen.h"

namespace qeb {

void SdlPlatform::ShowMessage(const std::string& text) {
  // A window still hidden is not used as the parent; the box then stands alone.
  SDL_Window* parent = screen_.shown() ? screen_.window() : nullptr;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kMessageTitle, text.c_str(), parent) != 0) {
    // With no box to be had, the text still reaches the terminal.
    std::fprintf(stderr, "%s: %s\n", kAppName, text.c_str());
  }
}

void SdlPlatform::ShellOpen(const std::string& target) { SDL_OpenURL(ShellUrl(target).c_str()); }

std::string SdlPlatform::WindowsDirectory() {
  const std::string dir = DataDirectory();
  // A folder that cannot be made is reported by the first file step in it.
  if (MakePrivateDirs(dir)) MakePrivateDirs(dir + "/Temp");
  return dir;
}

std::unique_ptr<AudioOut> SdlPlatform::OpenAudio(std::string& error) { return MakeSdlAudioOut(error); }

void SdlPlatform::PresentNow() {
  // Until Attach has supplied a form there is nothing to draw.
  if (form_) screen_.Present(*form_);
}

}  // namespace qeb
