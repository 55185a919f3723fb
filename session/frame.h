#pragma once
// Putting the client area on the window: where it sits at which scale, which
// parts of it changed since the last frame, and the nearest-neighbour
// scaling of those parts into the window's own pixels.
#include <cstdint>
#include <vector>

#include "render/canvas.h"

namespace qeb {

// The client area's place in a window of w x h pixels: the largest whole
// scale that fits, centred (the window is made exactly that size, but a
// window manager may still impose another).
struct Placement {
  int scale = 1;
  int left = 0;
  int top = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};
Placement PlaceClient(int window_width, int window_height);

// The rectangles (client pixels) that together hold every pixel where next
// differs from shown: for each band of rows, the span of its changed rows
// and columns. Everything when shown is not a picture of the same size.
// Empty when nothing changed.
std::vector<TRect> ChangedRects(const Bitmap& shown, const Bitmap& next);

// Draws rectangle r of src into 32-bit pixels (0xAARRGGBB, alpha set
// opaque) at the placement, each client pixel a square of scale x scale.
void ScaleInto(const Bitmap& src, TRect r, Placement p, std::uint32_t* dst, int dst_pitch_bytes);

}  // namespace qeb
