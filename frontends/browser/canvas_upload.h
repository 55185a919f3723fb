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
  void Present(const TForm1& form);

 private:
  Bitmap next_, shown_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace qeb
