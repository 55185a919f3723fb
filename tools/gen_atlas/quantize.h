#pragma once
#include <vector>

#include "tools/gen_atlas/atlas.h"

namespace gen {

// Reduces an image to at most `colours` colours by median cut. Black keeps
// palette entry 0 and stays exactly black, so a picture on black keeps a
// clean black ground.
IndexedImage Quantize(const qeb::Bitmap& image, int colours);

// Maps an image onto a fixed palette, each pixel to its nearest entry.
IndexedImage MapToPalette(const qeb::Bitmap& image, const std::vector<qeb::TColor>& palette);

// The image's colours again, for looking at it or saving it as RGB.
qeb::Bitmap Expand(const IndexedImage& image);

}  // namespace gen
