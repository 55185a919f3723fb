#pragma once
#include <string>

#include "tools/gen_atlas/atlas.h"

namespace gen {

// A palette PNG: 8 bits per pixel, or 4 when the palette has at most 16
// entries. Nothing but the image goes in (no time stamp), so the same image
// always gives the same bytes.
// A palette with opacities gets them in the file too.
void WriteIndexedPng(const IndexedImage& image, const std::string& path);
// 8-bit RGBA.
void WriteRgbaPng(const RgbaImage& image, const std::string& path);

}  // namespace gen
