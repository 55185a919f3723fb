#pragma once
#include <string>
#include <vector>

#include "render/canvas.h"

namespace gen {

// The sprite atlas, 370 x 360: every picture at its rectangle of
// render/atlas_layout.h.
qeb::Bitmap DrawAtlas();

// The 21 frames of the boss, 35 x 35 each, stacked from the top, as
// palette indices, and their palette (256 entries).
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> index;
  std::vector<qeb::TColor> palette;
  // The opacity of each palette entry, 0 to 255; empty when all are opaque.
  std::vector<unsigned char> palette_alpha;
};
IndexedImage DrawBossStrip();

// A picture with an opacity for every pixel, 0 to 255.
struct RgbaImage {
  qeb::Bitmap rgb;
  std::vector<unsigned char> alpha;
};

// The icon sizes the desktop's theme and the browser's manifest ask for.
// Up to 32 pixels they are drawn in 16 colours, a pixel either opaque or
// not; the larger ones in full colour with soft corners.
inline constexpr int kSmallIconSizes[] = {16, 32};
inline constexpr int kIconSizes[] = {48, 64, 128, 192, 256, 512};

// The program's icon at one of those sizes: a rounded square whose corners
// are transparent.
IndexedImage DrawSmallIcon(int size);
RgbaImage DrawIcon(int size);
// The same picture as scalable vector graphics, for the theme's scalable
// folder.
std::string IconSvg();

// The atlas and the boss frames at four times their size, each entry framed
// and labelled, for looking at them.
qeb::Bitmap DrawContactSheet(const qeb::Bitmap& atlas, const IndexedImage& boss);

}  // namespace gen
