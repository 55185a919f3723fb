// The built-in PNG codec (the browser build's only one) against libpng: the
// same pixels from every picture the game carries, files it writes that
// libpng reads back, and damage refused rather than drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "render/png.h"
#include "render/png_codec.h"

namespace qeb {
namespace {

std::vector<unsigned char> ReadAsset(const std::string& name) {
  std::ifstream in(std::string(QEB_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngCodec, DecodesEveryShippedPictureAsLibpngDoes) {
  // RGB, 8-bit palette (the boss strip) and 4-bit palette with see-through
  // corners (the small icons, the window's among them). The larger icons
  // are RGBA for the desktop's theme and the browser's page, which read the
  // files themselves; the game never decodes them.
  for (const char* name : {"atlas.png", "boss.png", "icon-16.png", "icon-32.png"}) {
    SCOPED_TRACE(name);
    const auto bytes = ReadAsset(name);
    ASSERT_FALSE(bytes.empty());
    const Bitmap ours = DecodePngBuiltin(bytes);
    const Bitmap theirs = DecodePng(bytes);
    ASSERT_EQ(ours.Width(), theirs.Width());
    ASSERT_EQ(ours.Height(), theirs.Height());
    EXPECT_EQ(ours.Pixels(), theirs.Pixels());
  }
}

TEST(PngCodec, WrittenFilesReadBackByBothReaders) {
  // Taller than one stored block (65535 bytes) holds, with every channel
  // value in use.
  Bitmap b(300, 250);
  for (std::size_t i = 0; i < b.Pixels().size(); ++i) {
    b.Pixels()[i] = static_cast<TColor>((i * 2654435761u) & 0xFFFFFF);
  }
  const std::vector<unsigned char> file = EncodePngStored(b);
  EXPECT_EQ(DecodePng(file).Pixels(), b.Pixels());
  EXPECT_EQ(DecodePngBuiltin(file).Pixels(), b.Pixels());
}

// Rewrites the CRC of the chunk whose body holds byte pos, so that a damaged
// body reaches the decoder instead of the CRC check.
void FixCrcAround(std::vector<unsigned char>& f, std::size_t pos) {
  std::size_t at = 8;
  for (;;) {
    const std::size_t n = (std::size_t{f[at]} << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
    if (pos < at + 12 + n) {
      std::uint32_t crc = 0xFFFFFFFF;
      for (std::size_t i = at + 4; i < at + 8 + n; ++i) {
        crc ^= f[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
      }
      crc = ~crc;
      for (int k = 0; k < 4; ++k) f[at + 8 + n + k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
      return;
    }
    at += 12 + n;
  }
}

TEST(PngCodec, RefusesDamage) {
  const auto good = ReadAsset("boss.png");
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
  };
  const Case cases[] = {
      {"empty", [](auto& f) { f.clear(); }},
      {"wrong signature", [](auto& f) { f[1] = 'X'; }},
      {"cut short", [](auto& f) { f.resize(f.size() / 2); }},
      {"a body byte changed, CRC kept", [](auto& f) { f[60] ^= 0x10; }},
      // Past the palette, inside the compressed pixels: the zlib checksum or
      // the code structure has to notice.
      {"compressed pixels changed, CRC fixed", [](auto& f) {
         const std::size_t at = f.size() - 200;
         f[at] ^= 0x5A;
         FixCrcAround(f, at);
       }},
      {"interlaced", [](auto& f) {
         f[8 + 8 + 12] = 1;
         FixCrcAround(f, 8 + 8 + 12);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = good;
    c.damage(f);
    EXPECT_THROW(DecodePngBuiltin(f), PngError);
  }
}

TEST(PngCodec, InflateChecksTheStream) {
  // "hello" as zlib with a fixed Huffman block, then the same with its
  // Adler-32 broken.
  std::vector<unsigned char> z{0x78, 0x9c, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x07, 0x00, 0x06, 0x2c, 0x02, 0x15};
  const auto out = Inflate(z);
  EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
  z.back() ^= 1;
  EXPECT_THROW(Inflate(z), PngError);
}

}  // namespace
}  // namespace qeb
