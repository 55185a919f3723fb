/*
 * Turns pictures held in memory into PNG files through libpng's simplified write interface. Both
 * writers first check their sizes, since libpng receives bare pointers, then repack the colours
 * into bytes in red, green, blue order and describe the buffer in a png_image. Any failure leaves
 * as a runtime_error naming the path.
 */
#include "tools/gen_atlas/png_out.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

#include "tools/gen_atlas/gfx.h"

namespace gen {

// libpng picks the smallest bit depth that holds the palette: 4 bits for
// the sixteen-colour icons, 8 for the boss strip.
void WriteIndexedPng(const IndexedImage& image, const std::string& path) {
  if (image.palette.empty() || image.palette.size() > 256) throw std::runtime_error("bad palette for " + path);
  const bool alpha = !image.palette_alpha.empty();
  if (alpha && image.palette_alpha.size() != image.palette.size()) throw std::runtime_error("bad opacities for " + path);
  std::vector<png_byte> colormap;
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    const TColor c = image.palette[i];
    colormap.push_back(static_cast<png_byte>(R(c)));
    colormap.push_back(static_cast<png_byte>(G(c)));
    colormap.push_back(static_cast<png_byte>(B(c)));
    // Opacity goes in as the fourth byte of its entry, so entries are 4 bytes long, or 3 without
    // it, and must match the format set below: 16 colours give 64 or 48 bytes.
    if (alpha) colormap.push_back(image.palette_alpha[i]);
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = alpha ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  // A row stride of 0 means rows packed without padding, one index byte per pixel here.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.index.data(), 0, colormap.data())) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

void WriteRgbaPng(const RgbaImage& image, const std::string& path) {
  const int w = image.rgb.Width(), h = image.rgb.Height();
  // Casting w first makes the product a size_t, not an int.
  if (image.alpha.size() != static_cast<std::size_t>(w) * h) throw std::runtime_error("bad opacities for " + path);
  std::vector<png_byte> bytes;
  bytes.reserve(image.alpha.size() * 4);
  for (std::size_t i = 0; i < image.alpha.size(); ++i) {
    // One counter walks colours and opacities together, so both must list the pixels in the same
    // order.
    const TColor c = image.rgb.Pixels()[i];
    bytes.push_back(static_cast<png_byte>(R(c)));
    bytes.push_back(static_cast<png_byte>(G(c)));
    bytes.push_back(static_cast<png_byte>(B(c)));
    bytes.push_back(image.alpha[i]);
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = PNG_FORMAT_RGBA;
  // The colour map is null because this format stores colours directly.
  if (!png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

}  // namespace gen
