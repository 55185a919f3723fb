#pragma once
// The Windows virtual-key codes of the sign keys, by the sign a keyboard
// layout puts on them: the desktop's and the browser's key maps both ask
// this where a layout has a sign on a letter's place (AZERTY's comma).
#include <cstdint>

namespace qeb {

// 186 for ';', 188 for ',' ... as Windows numbers them on a US layout; 0
// for any other character.
std::uint16_t VirtualKeyForSign(char sign);

// The control character the game expects after the key-down of Enter,
// Backspace, Tab or Escape (the system it was made for typed one for each);
// 0 for any other key.
char ControlCharFor(std::uint16_t vk);

}  // namespace qeb
