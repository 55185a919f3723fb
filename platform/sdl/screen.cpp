/*
 * Keeps the window and the last frame put on it. Present composes a new frame into next_, compares
 * it with on_screen_ and passes the rectangles that differ to Draw, which scales them into the
 * window's pixels. Surface must come before any drawing, since it notices when SDL has made those
 * pixels anew, works out the placement again and marks the picture stale. Create comes first, and
 * Present does nothing until Show.
 */
#include "platform/sdl/screen.h"

#include <algorithm>

#include "app/form.h"
#include "assets/embedded.h"
#include "render/png.h"
#include "platform/sdl/start.h"
#include "render/cp1252.h"
#include "render/window.h"

namespace qeb {

Screen::~Screen() {
  if (window_) SDL_DestroyWindow(window_);
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
}

bool Screen::Create(std::string& error) {
  SDL_Rect usable{0, 0, 0, 0};
  // When the desktop's size is unknown, ClientScale gets a height of 0 to choose from.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable.h = 0;
  const int scale = ClientScale(usable.h);
  window_ = SDL_CreateWindow(kMessageTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kClientWidth * scale, kClientHeight * scale, SDL_WINDOW_HIDDEN);
  if (!window_) return Fail(error);
  // Fetched this early so that placement_ is set before ClientPoint needs it.
  if (!Surface()) return Fail(error);
  SetIcon();
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  return true;
}

void Screen::Show() {
  SDL_ShowWindow(window_);
  shown_ = true;
}

void Screen::Present(const TForm1& form) {
  if (!shown_) return;
  ComposeClientArea(form, next_);
  SDL_Surface* surface = Surface();
  if (!surface) return;
  std::vector<TRect> rects = ChangedRects(on_screen_, next_);
  if (rects.empty()) return;
  // Swapped only once there is a surface and a change; a frame that could not be drawn is thus
  // found different again next time. The old frame's bitmap becomes the next one to compose into.
  std::swap(next_, on_screen_);
  Draw(surface, rects);
}

void Screen::Redraw() {
  SDL_Surface* surface = Surface();
  if (!surface || on_screen_.Width() == 0) return;
  Draw(surface, {{0, 0, kClientWidth, kClientHeight}});
}

void Screen::SetCaption(const std::string& caption_cp1252) {
  if (caption_cp1252 == caption_) return;
  caption_ = caption_cp1252;
  // An empty caption shows the default title. The field starts as "\x01", so even an empty first
  // caption gets past the comparison above.
  const std::string text = caption_.empty() ? kMessageTitle : Cp1252ToUtf8(caption_);
  SDL_SetWindowTitle(window_, text.c_str());
}

void Screen::SetHandCursor(bool hand) {
  if (hand == hand_shown_) return;
  hand_shown_ = hand;
  // A cursor that could not be made is null, and the current one then stays.
  if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
}

bool Screen::Fail(std::string& error) {
  error = SDL_GetError();
  return false;
}

SDL_Surface* Screen::Surface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return nullptr;
  if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
    surface_ = s;
    surface_w_ = s->w;
    surface_h_ = s->h;
    placement_ = PlaceClient(s->w, s->h);
    // Blackens the margins around the picture, which Draw does not paint; this wipes the old
    // picture too, hence stale_.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    if (on_screen_.Width() != 0) stale_ = true;
  }
  return s;
}

void Screen::Draw(SDL_Surface* s, std::vector<TRect> rects) {
  if (stale_) {
    stale_ = false;
    // New pixels hold nothing of the old frame, so the changed parts alone would leave the rest
    // black.
    rects = {{0, 0, kClientWidth, kClientHeight}};
  }
  const Placement p = placement_;
  std::vector<SDL_Rect> out;
  out.reserve(rects.size());
  // Both formats are 32 bits with red, green and blue in the same places, so pixels can be written
  // without conversion.
  const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (const TRect& r : rects) {
    // At scale 2 with left 10, a rectangle at Left 5 and 20 wide lands at x 20, 40 wide.
    SDL_Rect d{p.left + r.Left * p.scale, p.top + r.Top * p.scale, r.Width() * p.scale, r.Height() * p.scale};
    if (direct) {
      ScaleInto(on_screen_, r, p, static_cast<std::uint32_t*>(s->pixels), s->pitch);
    } else {
      // Any other pixel format: SDL converts while it scales.
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(on_screen_.Pixels().data(), kClientWidth, kClientHeight,
                                                            32, kClientWidth * 4, SDL_PIXELFORMAT_RGB888);
      if (src) {
        SDL_Rect from{r.Left, r.Top, r.Width(), r.Height()};
        SDL_BlitScaled(src, &from, s, &d);
        SDL_FreeSurface(src);
      }
    }
    out.push_back(d);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurfaceRects(window_, out.data(), static_cast<int>(out.size()));
  ++presents_;
  // A zero time means no frame has been drawn yet, so only the first one is noted.
  if (first_frame_ == LoopClock::time_point{}) first_frame_ = LoopClock::now();
}

void Screen::SetIcon() {
  try {
    Bitmap icon = DecodePng(assets::icon32());
    // The surface borrows icon's pixels instead of copying them, so icon must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.Pixels().data(), icon.Width(), icon.Height(), 32,
                                                        icon.Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (s) {
      SDL_SetWindowIcon(window_, s);
      SDL_FreeSurface(s);
    }
  } catch (const PngError&) {
    // A window without its icon is still the game.
  }
}

}  // namespace qeb
