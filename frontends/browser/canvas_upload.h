#pragma once
// The window's picture on the page's canvas: what changed since the last
// upload, and only that, converted and handed to the canvas.
#include <cstdint>
#include <vector>

#include "render/canvas.h"

namespace qeb {

class TForm1;

class CanvasUpload {
 public:
  // Composes the form's client area and uploads what changed since the
  // last picture this uploader showed.
  void Present(const TForm1& form);
  // Uploads the rectangles changed of a picture composed elsewhere.
  void Upload(const Bitmap& picture, const std::vector<TRect>& changed);

 private:
  Bitmap next_, shown_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace qeb
