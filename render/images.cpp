/*
 * Decodes the two embedded pictures, both through Load, which throws PngError when the decoded
 * size differs from the expected constants, so a caller gets a picture of exactly that size or
 * none.
 */
#include "render/images.h"

#include "assets/embedded.h"
#include "render/atlas_layout.h"
#include "render/png.h"

namespace qeb {
namespace {

Bitmap Load(std::span<const unsigned char> data, int width, int height, const char* what) {
  Bitmap b = DecodePng(data);
  if (b.Width() != width || b.Height() != height) {
    throw PngError(std::string("the embedded ") + what + " has the wrong size");
  }
  return b;
}

}  // namespace

Bitmap LoadAtlas() { return Load(assets::atlas(), kAtlasWidth, kAtlasHeight, "sprite atlas"); }
Bitmap LoadBossStrip() { return Load(assets::boss(), kBossStripWidth, kBossStripHeight, "boss strip"); }

}  // namespace qeb
