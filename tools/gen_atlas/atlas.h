#pragma once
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
};
IndexedImage DrawBossStrip();

// The program's icon at a size of 16, 32, 48, 64, 128 or 256 pixels; the
// two small ones in 16 colours.
IndexedImage DrawSmallIcon(int size);
qeb::Bitmap DrawIcon(int size);
// The icon for a home screen that cuts it to a shape of its own.
qeb::Bitmap DrawMaskableIcon(int size);

// The atlas and the boss frames at four times their size, each entry framed
// and labelled, for looking at them.
qeb::Bitmap DrawContactSheet(const qeb::Bitmap& atlas, const IndexedImage& boss);

}  // namespace gen
