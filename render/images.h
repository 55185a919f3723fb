#pragma once
#include "render/canvas.h"

namespace qeb {

// The sprite atlas (370 x 360) and the boss strip (35 x 735), decoded from
// the PNG files embedded in the program. Throw PngError when damaged.
Bitmap LoadAtlas();
Bitmap LoadBossStrip();

}  // namespace qeb
