// The PNG functions of render/png.h through the built-in codec, for the
// builds that have no libpng (the browser's).
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/png.h"
#include "render/png_codec.h"

namespace qeb {

Bitmap DecodePng(std::span<const unsigned char> data) { return DecodePngBuiltin(data); }

Bitmap ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PngError("cannot read " + path + ": " + std::strerror(errno));
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePngBuiltin(bytes);
}

std::vector<unsigned char> EncodePng(const Bitmap& bitmap) { return EncodePngStored(bitmap); }

void WritePngFile(const Bitmap& bitmap, const std::string& path) {
  const std::vector<unsigned char> bytes = EncodePngStored(bitmap);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) throw PngError("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace qeb
