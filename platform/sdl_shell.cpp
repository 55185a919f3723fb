#include "platform/sdl_shell.h"

#include <cstdio>

namespace qeb {

int RunSdlShell(int, char**) {
  // The window, its event loop and the timers come with the SDL shell.
  std::fprintf(stderr, "qeb-tolvan: the window is not built yet\n");
  return 1;
}

}  // namespace qeb
