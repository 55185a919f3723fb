/*
 * Shows the form in the browser, sending only what changed. Present composes a new picture,
 * compares it with the one last shown and stops if they match. Otherwise Upload turns the changed
 * rectangles into RGBA bytes and passes each to JavaScript.
 */
#include "frontends/browser/canvas_upload.h"

#include <utility>

#include "app/form.h"
#include "render/window.h"
#include "session/frame.h"

extern "C" {
// frontends/browser/library.js
void qeb_js_upload(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);
}

namespace qeb {

void CanvasUpload::Present(const TForm1& form) {
  ComposeClientArea(form, next_);
  const std::vector<TRect> rects = ChangedRects(shown_, next_);
  if (rects.empty()) return;
  // After the swap shown_ is the new picture, the base of the next comparison, and the old bitmap
  // is composed over next time.
  std::swap(next_, shown_);
  Upload(shown_, rects);
}

void CanvasUpload::Upload(const Bitmap& picture, const std::vector<TRect>& changed) {
  rgba_.resize(static_cast<std::size_t>(kClientWidth) * kClientHeight * 4);
  for (const TRect& r : changed) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      const TColor* in = picture.Pixels().data() + static_cast<std::size_t>(y) * kClientWidth;
      std::uint8_t* out = rgba_.data() + (static_cast<std::size_t>(y) * kClientWidth) * 4;
      for (int x = r.Left; x < r.Right; ++x) {
        // Colours are 0xRRGGBB: 0x80FFFF becomes the bytes 128, 255, 255, then opaque alpha 255.
        out[4 * x] = static_cast<std::uint8_t>(in[x] >> 16);
        out[4 * x + 1] = static_cast<std::uint8_t>(in[x] >> 8);
        out[4 * x + 2] = static_cast<std::uint8_t>(in[x]);
        out[4 * x + 3] = 255;
      }
    }
    qeb_js_upload(rgba_.data(), kClientWidth, kClientHeight, r.Left, r.Top, r.Width(), r.Height());
  }
}

}  // namespace qeb
