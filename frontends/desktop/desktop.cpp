#include "frontends/desktop/desktop.h"

#include <SDL.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string_view>

#include "platform/posix/data_folder.h"
#include "session/session.h"
#include "session/shell_url.h"
#include "session/window_title.h"
#include "frontends/desktop/audio.h"
#include "frontends/desktop/screen.h"

// Last: the X11 headers it brings define short names (Below, None) as macros.
#include <SDL_syswm.h>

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
// With at_slash only, 0 where there is no such "/".
std::size_t CutAt(std::string_view word, std::size_t room, bool at_slash = false) {
  std::size_t bytes = 0, chars = 0, slash = 0;
  while (bytes < word.size() && chars < room) {
    if (word[bytes] == '/') slash = bytes + 1;
    ++bytes;
    while (bytes < word.size() && (static_cast<unsigned char>(word[bytes]) & 0xC0) == 0x80) ++bytes;
    ++chars;
  }
  if (at_slash) return slash;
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
        // A word longer than a line (a path) starts where the line has
        // room for a piece of it up to a "/".
        if (used > 0 && room > 0) {
          if (const std::size_t piece = CutAt(word, room, true); piece > 0) {
            current += ' ';
            current += word.substr(0, piece);
            word.remove_prefix(piece);
            flush();
            continue;
          }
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

namespace {

volatile sig_atomic_t g_terminating = 0;
struct sigaction g_sdl_term {}, g_sdl_int {};
bool g_watching = false;

// Notes the request and hands it on to SDL, which makes its quit event of it.
void NoteTermination(int sig) {
  g_terminating = 1;
  const struct sigaction& sdl = sig == SIGTERM ? g_sdl_term : g_sdl_int;
  if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN && sdl.sa_handler != nullptr) sdl.sa_handler(sig);
}

// The window id a box in another process is given for its parent: an X11
// window's, or none ("0").
std::string BoxParentId(SDL_Window* parent) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!parent || !SDL_GetWindowWMInfo(parent, &info) || info.subsystem != SDL_SYSWM_X11) return "0";
  return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

// The box in a process of its own (and its group), which the game waits
// for while it watches for a termination: a termination closes the box at
// once, where SDL's own wait for its box would hold the game until someone
// clicks OK. False when no box could be shown.
//
// That process is this program started afresh (RunMessageBox), not a fork
// of the game: the game has other threads (the sound's, SDL's), and a fork
// gets a copy of every lock one of them held at that moment, never to be
// let go. The box then opens a display and allocates, and waited for ever
// on such a lock now and then (the allocator's, at start-up, while the
// sound device was being opened).
bool ShowBox(SDL_Window* parent, const std::string& text) {
  // The box is drawn by the video driver the game uses, as SDL's box in the
  // game's own process would be.
  const char* current = SDL_GetCurrentVideoDriver();
  std::string name = kAppName, mode = kMessageBoxMode, driver = current ? current : "", parent_id = BoxParentId(parent),
              shown_text = text;
  char* argv[] = {name.data(), mode.data(), driver.data(), parent_id.data(), shown_text.data(), nullptr};
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  sigset_t signals;
  sigemptyset(&signals);
  ::posix_spawnattr_setsigmask(&attr, &signals);
  // The game's own signal handling is not the box's: a termination ends it.
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  ::posix_spawnattr_setsigdefault(&attr, &signals);
  ::posix_spawnattr_setpgroup(&attr, 0);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, "/proc/self/exe", nullptr, &attr, argv, environ);
  ::posix_spawnattr_destroy(&attr);
  // Without /proc (a bare chroot) SDL's box in this process, as before.
  if (failed != 0) return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kGameTitle, text.c_str(), parent) == 0;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return true;
    if (g_terminating) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      // Said where a terminal would show it, as nobody read it.
      return false;
    }
    ::poll(nullptr, 0, 50);
  }
}

}  // namespace

TerminationWatch::TerminationWatch() {
  if (::sigaction(SIGTERM, nullptr, &g_sdl_term) != 0 || ::sigaction(SIGINT, nullptr, &g_sdl_int) != 0) return;
  struct sigaction note {};
  note.sa_handler = NoteTermination;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  // Only where SDL handles the signal; one that is ignored stays ignored.
  if (g_sdl_term.sa_handler != SIG_DFL && g_sdl_term.sa_handler != SIG_IGN) ::sigaction(SIGTERM, &note, nullptr);
  if (g_sdl_int.sa_handler != SIG_DFL && g_sdl_int.sa_handler != SIG_IGN) ::sigaction(SIGINT, &note, nullptr);
  g_watching = true;
}

// SDL's handlers go back in place before SDL stops, which takes them away
// only when they are its own.
TerminationWatch::~TerminationWatch() {
  if (!g_watching) return;
  struct sigaction now {};
  if (::sigaction(SIGTERM, nullptr, &now) == 0 && now.sa_handler == NoteTermination) ::sigaction(SIGTERM, &g_sdl_term, nullptr);
  if (::sigaction(SIGINT, nullptr, &now) == 0 && now.sa_handler == NoteTermination) ::sigaction(SIGINT, &g_sdl_int, nullptr);
  g_watching = false;
}

bool TerminationRequested() { return g_terminating != 0; }

namespace {

std::function<void()> g_display_shutdown;
pid_t g_display_owner = 0;
volatile sig_atomic_t g_display_gone = 0;

// Xlib's handler for a connection that broke: it must not return (Xlib
// ends the program if it does), so it ends the program itself, after the
// shutdown. Another process of the game's (SDL's own fork for a box) only ends.
int OnDisplayGone(void*) {
  if (g_display_gone || ::getpid() != g_display_owner) ::_exit(1);
  g_display_gone = 1;
  std::fprintf(stderr, "%s: the display went away; the game closes\n", kAppName);
  if (g_display_shutdown) g_display_shutdown();
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace

void WatchForDisplayGone() {
  if (std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "x11") != 0) return;
  // SDL has loaded Xlib; its handler is set in that same library.
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) {
    g_display_owner = ::getpid();
    set(OnDisplayGone);
  }
  ::dlclose(xlib);
}

DisplayGoneShutdown::DisplayGoneShutdown(std::function<void()> shutdown) { g_display_shutdown = std::move(shutdown); }
DisplayGoneShutdown::~DisplayGoneShutdown() { g_display_shutdown = nullptr; }

bool DisplayGone() { return g_display_gone != 0; }

void RunMessageBox(const char* driver, const char* parent_id, const char* text) {
  // Listed as the game is, not as "exe".
  ::prctl(PR_SET_NAME, kAppName);
  SDL_Window* parent = nullptr;
  if (*driver != '\0') {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    // The game's window, where it has one on X11: the box is placed over it
    // and kept above it.
    const unsigned long id = std::strtoul(parent_id, nullptr, 10);
    if (SDL_Init(SDL_INIT_VIDEO) == 0 && id != 0 && std::strcmp(driver, "x11") == 0) {
      parent = SDL_CreateWindowFrom(reinterpret_cast<void*>(id));
    }
  }
  const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kGameTitle, text, parent);
  // Straight out: nothing of this process is worth a shutdown, and a leak
  // checker's report on the X libraries would read as a box not shown.
  std::fflush(nullptr);
  ::_exit(shown == 0 ? 0 : 1);
}

void ShowDesktopMessage(SDL_Window* parent, const std::string& text) {
  const std::string wrapped = WrapMessage(text, kBoxColumns);
  // Once a termination is asked for, no box holds the closing up; with the
  // display gone there is nowhere to show one.
  if (g_terminating || g_display_gone || !ShowBox(parent, wrapped)) {
    std::fprintf(stderr, "%s: %s\n", kAppName, text.c_str());
  }
}

SdlPlatform::SdlPlatform(Screen& screen, const DataFolder* folder)
    : screen_(screen), folder_(folder), files_(folder ? folder->path() : std::string()) {}

void SdlPlatform::ShowMessage(const std::string& text) {
  // The box waits for the player; what the handler played so far does not,
  // nor the picture of its last refresh.
  SdlSoundHandler::HandOverNow();
  if (session_ && !DisplayGone()) session_->ShowRefreshed();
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
  if (session_ && !DisplayGone()) session_->Refreshed();
}

}  // namespace qeb
