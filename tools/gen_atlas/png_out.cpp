#include "tools/gen_atlas/png_out.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tools/gen_atlas/gfx.h"

namespace gen {

void WriteIndexedPng(const IndexedImage& image, const std::string& path) {
  const int depth = image.palette.size() <= 16 ? 4 : 8;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) throw std::runtime_error("libpng: out of memory");
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (TColor c : image.palette)
    palette.push_back({static_cast<png_byte>(R(c)), static_cast<png_byte>(G(c)), static_cast<png_byte>(B(c))});
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  if (depth < 8) png_set_packing(png);
  for (int y = 0; y < image.height; ++y) {
    std::vector<png_byte> row(image.index.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                              image.index.begin() + static_cast<std::ptrdiff_t>(y + 1) * image.width);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace gen
