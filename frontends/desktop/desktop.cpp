#include "frontends/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/posix/data_dir.h"
#include "session/shell_url.h"
#include "frontends/desktop/audio.h"
#include "frontends/desktop/screen.h"

namespace qeb {

namespace {

// The box draws its text as one line per line of it, however wide: 60
// characters keep it within any screen the game's window fits on.
constexpr std::size_t kBoxColumns = 60;

std::size_t Chars(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Where a word too long for a line is cut: after its last "/" that leaves
// at most room characters, else at room characters (never inside a
// UTF-8 character).
std::size_t CutAt(std::string_view word, std::size_t room) {
  std::size_t bytes = 0, chars = 0, slash = 0;
  while (bytes < word.size() && chars < room) {
    if (word[bytes] == '/') slash = bytes + 1;
    ++bytes;
    while (bytes < word.size() && (static_cast<unsigned char>(word[bytes]) & 0xC0) == 0x80) ++bytes;
    ++chars;
  }
  return slash > 0 && slash < bytes ? slash : bytes;
}

}  // namespace

std::string WrapMessage(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t nl = std::min(text.find('\n', start), text.size());
    std::string_view line(text.data() + start, nl - start);
    std::string current;
    std::size_t used = 0;
    auto flush = [&] {
      out += current;
      out += '\n';
      current.clear();
      used = 0;
    };
    while (!line.empty()) {
      const std::size_t blank = std::min(line.find(' '), line.size());
      std::string_view word = line.substr(0, blank);
      line.remove_prefix(std::min(blank + 1, line.size()));
      while (!word.empty()) {
        const std::size_t n = Chars(word);
        const std::size_t room = used == 0 ? width : width - std::min(width, used + 1);
        if (n <= room) {
          if (used > 0) current += ' ', ++used;
          current += word;
          used += n;
          break;
        }
        if (used > 0 && n <= width) {
          flush();
          continue;
        }
        if (used > 0) flush();
        const std::size_t cut = CutAt(word, width);
        current += word.substr(0, cut);
        word.remove_prefix(cut);
        flush();
      }
    }
    out += current;
    if (nl == text.size()) break;
    out += '\n';
    start = nl + 1;
  }
  return out;
}

void ShowDesktopMessage(SDL_Window* parent, const std::string& text) {
  const std::string wrapped = WrapMessage(text, kBoxColumns);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kMessageTitle, wrapped.c_str(), parent) != 0) {
    std::fprintf(stderr, "%s: %s\n", kAppName, text.c_str());
  }
}

SdlPlatform::SdlPlatform(Screen& screen, const DataFolder* folder)
    : screen_(screen), folder_(folder), files_(folder ? folder->path() : std::string()) {}

void SdlPlatform::ShowMessage(const std::string& text) {
  // The box waits for the player; what the handler played so far does not.
  SdlSoundHandler::HandOverNow();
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

void SdlPlatform::PresentNow() {
  if (form_) screen_.Present(*form_);
}

}  // namespace qeb
