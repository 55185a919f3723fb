#pragma once
// What the generator needs besides the game's own atlas layout
// (render/atlas_layout.h), whose names it draws into as they stand: the sign
// each zodiac board shows, and the areas around the game's rectangles that
// the pictures fill although the game never cuts them out by name.
#include <array>

#include "render/atlas_layout.h"

namespace gen {

using namespace qeb;

// The sign of each zodiac board, as a code point of the zodiac block U+2648
// (Aries) .. U+2653 (slot 0 unused).
constexpr std::array<char32_t, kZodiacBoards + 1> kSign = {0,      0x2648, 0x2649, 0x264A, 0x264B, 0x264C, 0x264D,
                                                           0x2653, 0x2651, 0x2650, 0x264F, 0x264E, 0x2652};
// The emblem of a board, where StartLevel finds it.
constexpr TRect Emblem(int board) { return Emblems(kEmblemPlaces[board].X, kEmblemPlaces[board].Y); }

// Steel and bonus brick stand 10 rows high in the atlas, like the flash
// brick; the game copies their top 9.
constexpr TRect kSteelBrickArea{kSteelBrickSprite.Left, kSteelBrickSprite.Top, kSteelBrickSprite.Right,
                                kSteelBrickSprite.Bottom + 1};
constexpr TRect kBonusBrickArea{kBonusBrickSprite.Left, kBonusBrickSprite.Top, kBonusBrickSprite.Right,
                                kBonusBrickSprite.Bottom + 1};

// The cyan frame round the eleven lives marks, and the white right of it.
constexpr TRect kLivesFrame{224, 31, 283, 55};
constexpr TRect kLivesWhite{283, 31, 370, 55};

// Where the sound icon lands in PanelBackground, in atlas pixels: the
// stretch SoundOffIcon is a copy of.
constexpr TRect kSoundPlace{65, 17, 85, 32};

}  // namespace gen
