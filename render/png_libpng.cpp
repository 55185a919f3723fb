#include "render/png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace qeb {
namespace {

Bitmap FinishRead(png_image& image) {
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    throw PngError("cannot decode PNG: " + why);
  }
  Bitmap b(static_cast<int>(image.width), static_cast<int>(image.height));
  auto& px = b.Pixels();
  for (std::size_t i = 0; i < px.size(); ++i) {
    px[i] = (TColor{rgb[3 * i]} << 16) | (TColor{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return b;
}

}  // namespace

Bitmap DecodePng(std::span<const unsigned char> data) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    throw PngError(std::string("cannot read PNG: ") + image.message);
  }
  return FinishRead(image);
}

Bitmap ReadPngFile(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw PngError("cannot read " + path + ": " + image.message);
  }
  return FinishRead(image);
}

namespace {

std::vector<unsigned char> Rgb(const Bitmap& bitmap) {
  std::vector<unsigned char> rgb(bitmap.Pixels().size() * 3);
  for (std::size_t i = 0; i < bitmap.Pixels().size(); ++i) {
    TColor c = bitmap.Pixels()[i];
    rgb[3 * i] = static_cast<unsigned char>(c >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(c >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(c);
  }
  return rgb;
}

// The header of a 24-bit RGB picture of the bitmap's size.
png_image RgbImage(const Bitmap& bitmap) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_RGB;
  return image;
}

}  // namespace

std::vector<unsigned char> EncodePng(const Bitmap& bitmap) {
  const std::vector<unsigned char> rgb = Rgb(bitmap);
  png_image image = RgbImage(bitmap);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    throw PngError(std::string("cannot encode a PNG: ") + image.message);
  }
  std::vector<unsigned char> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) {
    throw PngError(std::string("cannot encode a PNG: ") + image.message);
  }
  bytes.resize(size);
  return bytes;
}

void WritePngFile(const Bitmap& bitmap, const std::string& path) {
  const std::vector<unsigned char> rgb = Rgb(bitmap);
  png_image image = RgbImage(bitmap);
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    throw PngError("cannot write " + path + ": " + image.message);
  }
}

}  // namespace qeb
