#pragma once
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace qeb {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Any PNG (RGB, palette, grey, with or without alpha) into 0xRRGGBB pixels.
Bitmap DecodePng(std::span<const unsigned char> data);
Bitmap ReadPngFile(const std::string& path);
// 24-bit RGB.
void WritePngFile(const Bitmap& bitmap, const std::string& path);
// The bytes WritePngFile writes.
std::vector<unsigned char> EncodePng(const Bitmap& bitmap);

}  // namespace qeb
