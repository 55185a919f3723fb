#pragma once
// The colours the pictures share, so that the panel, its markers and the
// lives bar look like parts of one thing.
#include "tools/gen_atlas/gfx.h"

namespace gen {

constexpr TColor kBlack = Rgb(0, 0, 0);
constexpr TColor kWhite = Rgb(255, 255, 255);
constexpr TColor kCyan = Rgb(0, 255, 255);

constexpr TColor kPanelBlue = Rgb(16, 34, 100);  // the panel's field
constexpr TColor kPanelDeep = Rgb(6, 14, 52);    // inside its boxes and troughs
constexpr TColor kPanelFrame = Rgb(60, 150, 230);

// A slot of the marker row before its board is reached, and lit.
constexpr TColor kDimFrame = Rgb(40, 58, 120);
constexpr TColor kDimInside = Rgb(10, 20, 66);
constexpr TColor kDimInk = Rgb(54, 74, 140);
constexpr TColor kLitFrame = Rgb(120, 170, 255);
constexpr TColor kLitInside = Rgb(24, 64, 200);
constexpr TColor kLitInk = Rgb(255, 230, 40);

}  // namespace gen
