/*
 * Writes an indexed image as a palette PNG through libpng's simplified interface, turning its
 * colours into a packed RGB table first and reporting failures as exceptions.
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
  // An index is one byte, so more than 256 entries could not be addressed.
  if (image.palette.empty() || image.palette.size() > 256) throw std::runtime_error("bad palette for " + path);
  std::vector<png_byte> colormap;
  for (TColor c : image.palette) {
    colormap.push_back(static_cast<png_byte>(R(c)));
    colormap.push_back(static_cast<png_byte>(G(c)));
    colormap.push_back(static_cast<png_byte>(B(c)));
  }
  png_image png;
  // libpng expects the structure zeroed, with the version set, before the write call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  // The second 0 is the row stride and means rows packed without padding, so index must hold width
  // times height bytes, top row first.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.index.data(), 0, colormap.data())) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

}  // namespace gen
