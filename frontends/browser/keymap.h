#pragma once
// From the page's keyboard events to the Windows virtual-key codes the
// game's key handlers were written for: the same codes the desktop's key
// map gives for the same keys.
#include <cstdint>
#include <string_view>

namespace qeb {

// code and key as the browser's KeyboardEvent has them ("KeyQ" and "q",
// "ArrowLeft" and "ArrowLeft"). Letters follow the layout (the key that
// types "q" is Q wherever it sits); digits, punctuation and the keypad
// follow the key's place, as Windows numbers them on a US layout. P comes
// as Pause, as on the desktop. 0 for a key the game has no code for.
std::uint16_t VirtualKeyForDom(std::string_view code, std::string_view key);

// The character a key-down types besides its key: Enter, Backspace, Tab and
// Escape type their control character, as Windows did after each of them;
// a key whose key names one character types that character (UTF-8). Empty
// for the rest, and while Ctrl or a command key is held.
std::string_view TypedByDomKey(std::uint16_t vk, std::string_view key, bool ctrl_or_meta);

}  // namespace qeb
