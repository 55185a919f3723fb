#pragma once
// The asset files, embedded in the program at build time (cmake/Embed.cmake).
#include <cstddef>
#include <span>

namespace qeb::assets {
std::span<const unsigned char> atlas();    // assets/atlas.png, 370 x 360 RGB
std::span<const unsigned char> boss();     // assets/boss.png, 35 x 735 palette
std::span<const unsigned char> icon16();
std::span<const unsigned char> icon32();
std::span<const unsigned char> icon48();
std::span<const unsigned char> icon64();
std::span<const unsigned char> icon128();
std::span<const unsigned char> icon256();
std::span<const unsigned char> clip();     // assets/clip.wav, the sound clip
std::span<const unsigned char> glyphs();   // assets/glyphs.bin, the letters (render/glyphs.h)
}  // namespace qeb::assets
