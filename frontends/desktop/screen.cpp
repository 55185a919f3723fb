#include "frontends/desktop/screen.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "assets/embedded.h"
#include "frontends/desktop/start.h"
#include "render/window.h"
#include "session/window_title.h"

namespace qeb {

Screen::~Screen() {
  if (window_) SDL_DestroyWindow(window_);
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
}

namespace {

// The usable part of a display (without panels and docks), or an empty one
// when the system cannot tell.
SDL_Rect UsableBounds(int display) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = {0, 0, 0, 0};
  return usable;
}

// The largest scale whose window fits in the usable part of a display.
int FittingScale(SDL_Rect usable) { return PlaceClient(usable.w, usable.h).scale; }

}  // namespace

bool Screen::Create(std::string& error, WindowChoice choice) {
  const SDL_Rect usable = UsableBounds(0);
  scale_ = choice.scale > 0 ? std::min(choice.scale, FittingScale(usable)) : ClientScale(usable.w, usable.h);
  fullscreen_ = choice.fullscreen;
  const Uint32 flags = SDL_WINDOW_HIDDEN | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(kGameTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kClientWidth * scale_, kClientHeight * scale_, flags);
  if (!window_) return Fail(error);
  if (!Surface()) return Fail(error);
  SetIcon();
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  return true;
}

int Screen::MaxScale() const {
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  return FittingScale(UsableBounds(display < 0 ? 0 : display));
}

void Screen::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = on;
  if (!on && resize_on_leaving_) {
    resize_on_leaving_ = false;
    SDL_SetWindowSize(window_, kClientWidth * scale_, kClientHeight * scale_);
    Centre();
  }
}

void Screen::SetScale(int scale) {
  scale = std::clamp(scale, 1, MaxScale());
  if (scale == scale_) return;
  scale_ = scale;
  if (fullscreen_) {
    resize_on_leaving_ = true;
    return;
  }
  SDL_SetWindowSize(window_, kClientWidth * scale_, kClientHeight * scale_);
  Centre();
}

// A window that grew or shrank is put back in the middle of its display, as
// it first came up.
void Screen::Centre() {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void Screen::Show() {
  SDL_ShowWindow(window_);
  shown_ = true;
  // A picture handed over while the window was hidden comes up whole.
  if (picture_ && stale_) Redraw();
}

void Screen::Picture(const Bitmap& picture, const std::vector<TRect>& changed) {
  picture_ = &picture;
  SDL_Surface* surface = shown_ ? Surface() : nullptr;
  if (!surface) {
    // What changed now is not all that the window will lack.
    stale_ = true;
    return;
  }
  Draw(surface, changed);
}

void Screen::Redraw() {
  SDL_Surface* surface = Surface();
  if (!surface || !picture_) return;
  Draw(surface, {{0, 0, kClientWidth, kClientHeight}}, true);
}

void Screen::SetTitle(const std::string& utf8) {
  if (utf8 == title_) return;
  title_ = utf8;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void Screen::SetHandCursor(bool hand) {
  if (hand == hand_shown_) return;
  hand_shown_ = hand;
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
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    if (picture_) stale_ = true;
  }
  return s;
}

void Screen::Draw(SDL_Surface* s, std::vector<TRect> rects, bool whole_window) {
  if (stale_) {
    // New pixels: the picture goes in whole, and the black around it
    // (fullscreen) goes to the display with it.
    stale_ = false;
    rects = {{0, 0, kClientWidth, kClientHeight}};
    whole_window = true;
  }
  const Placement p = placement_;
  std::vector<SDL_Rect> out;
  out.reserve(rects.size());
  const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (const TRect& r : rects) {
    SDL_Rect d{p.left + r.Left * p.scale, p.top + r.Top * p.scale, r.Width() * p.scale, r.Height() * p.scale};
    if (direct) {
      ScaleInto(*picture_, r, p, static_cast<std::uint32_t*>(s->pixels), s->pitch);
    } else {
      // Any other pixel format: SDL converts while it scales.
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(picture_->Pixels().data()), kClientWidth, kClientHeight,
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
  if (whole_window) out = {{0, 0, s->w, s->h}};
  SDL_UpdateWindowSurfaceRects(window_, out.data(), static_cast<int>(out.size()));
  ++presents_;
  if (first_frame_ == LoopClock::time_point{}) first_frame_ = LoopClock::now();
}

void Screen::SetIcon() {
  // With its alpha: the icon's corners are transparent, and a window
  // manager that draws it on its own title bar shows them so.
  const std::span<const unsigned char> png = assets::icon32();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return;  // a window without its icon is still the game
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height), 32,
                                                      static_cast<int>(image.width) * 4, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }
}

}  // namespace qeb
