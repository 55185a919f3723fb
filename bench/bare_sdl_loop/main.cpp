// The floor the game's window is measured against: a bare SDL window that
// does what a frame of play must at least do and nothing else. Every 30 ms
// it moves one 8 x 8 square (scaled like the game's ball), puts the two
// rectangles it touched on the screen, and sleeps until the next deadline
// or an event.
//
// usage: qeb-bare-sdl-loop WIDTH HEIGHT [SCALE [X Y]]   (ends on SIGTERM or a close)
// X Y place the window (centred without them).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qeb-bare-sdl-loop WIDTH HEIGHT [SCALE [X Y]]\n");
    return 2;
  }
  const int w = std::atoi(argv[1]), h = std::atoi(argv[2]), scale = argc > 3 ? std::atoi(argv[3]) : 1;
  const int at_x = argc > 5 ? std::atoi(argv[4]) : SDL_WINDOWPOS_CENTERED;
  const int at_y = argc > 5 ? std::atoi(argv[5]) : SDL_WINDOWPOS_CENTERED;
  if (w <= 0 || h <= 0 || scale <= 0) return 2;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "qeb-bare-sdl-loop: %s\n", SDL_GetError());
    return 1;
  }
  // The window's pixels straight to X11, as the game puts its own.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("qeb-bare-sdl-loop", at_x, at_y, w, h, 0);
  SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!s) {
    std::fprintf(stderr, "qeb-bare-sdl-loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  const int side = 8 * scale;
  int x = 0, y = 0, dx = 5 * scale, dy = 5 * scale;
  Uint64 next = SDL_GetTicks64() + 30;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    if (now < next) {
      // Asleep until the deadline or an event; then every event that came.
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(next - now))) {
        do {
          if (e.type == SDL_QUIT) {
            SDL_DestroyWindow(window);
            SDL_Quit();
            return 0;
          }
        } while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
      }
      continue;
    }
    next += 30;
    if (next <= now) next = now + 30;
    SDL_Rect old{x, y, side, side};
    if (x + dx < 0 || x + dx + side > w) dx = -dx;
    if (y + dy < 0 || y + dy + side > h) dy = -dy;
    x += dx;
    y += dy;
    SDL_Rect now_at{x, y, side, side};
    SDL_FillRect(s, &old, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_FillRect(s, &now_at, SDL_MapRGB(s->format, 0xC0, 0xC0, 0xC0));
    SDL_Rect rects[2] = {old, now_at};
    SDL_UpdateWindowSurfaceRects(window, rects, 2);
  }
}
