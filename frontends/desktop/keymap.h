#pragma once
// From SDL's keys to the Windows virtual-key codes the game's key handlers
// were written for.
#include <SDL_keyboard.h>

#include <cstdint>

namespace qeb {

// The virtual-key code of a key, or 0 for a key that has none (the window
// then passes nothing on). Letters follow the keyboard layout (the key
// that types "q" is Q wherever it sits); digits, punctuation and the
// keypad follow the key's position, as Windows numbers them on a US layout.
// P comes as Pause: most laptop keyboards have no Pause key.
std::uint16_t VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode);

}  // namespace qeb
