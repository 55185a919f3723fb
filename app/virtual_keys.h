#pragma once
// The Windows virtual-key codes, the one way keys are known to the game:
// the key handlers compare with them, every platform's key map turns its own
// keys into them, and recorded games and replay scripts hold them.
#include <cstdint>

namespace qeb {

// Page Up and Page Down are Prior and Next, Alt is Menu, Caps Lock Capital,
// Print Screen Snapshot, Scroll Lock Scroll, the menu key Apps.
constexpr std::uint16_t vkBack = 8, vkTab = 9, vkReturn = 13, vkEscape = 27, vkSpace = 32;
constexpr std::uint16_t vkShift = 16, vkControl = 17, vkMenu = 18, vkPause = 19, vkCapital = 20;
constexpr std::uint16_t vkPrior = 33, vkNext = 34, vkEnd = 35, vkHome = 36;
constexpr std::uint16_t vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40;
constexpr std::uint16_t vkSnapshot = 44, vkInsert = 45, vkDelete = 46;
constexpr std::uint16_t vkLWin = 91, vkRWin = 92, vkApps = 93;
constexpr std::uint16_t vkNumLock = 144, vkScroll = 145;

// The digit keys of the main row and the letter keys are the codes of
// their characters, '0' to '9' and 'A' to 'Z'.
constexpr std::uint16_t vk0 = '0', vk1 = '1', vk9 = '9';
constexpr std::uint16_t vkA = 'A', vkL = 'L', vkM = 'M', vkP = 'P', vkQ = 'Q', vkS = 'S', vkT = 'T', vkZ = 'Z';

// The keypad: its digits 0 to 9 follow one another, then * + - . / (with
// the separator, 108, between + and -).
constexpr std::uint16_t vkNumpad0 = 96, vkNumpad9 = 105;
constexpr std::uint16_t vkMultiply = 106, vkAdd = 107, vkSubtract = 109, vkDecimal = 110, vkDivide = 111;

// F1 to F24 follow one another.
constexpr std::uint16_t vkF1 = 112, vkF2 = 113, vkF3 = 114, vkF12 = 123, vkF13 = 124;

// The sign keys, named by what a US layout prints on them; Windows numbers
// them by that place whatever the layout prints. The last is the extra key
// beside left Shift that US keyboards lack.
constexpr std::uint16_t vkSemicolon = 186, vkEquals = 187, vkComma = 188, vkMinus = 189, vkPeriod = 190;
constexpr std::uint16_t vkSlash = 191, vkGrave = 192;
constexpr std::uint16_t vkLeftBracket = 219, vkBackslash = 220, vkRightBracket = 221, vkApostrophe = 222;
constexpr std::uint16_t vkNonUsBackslash = 226;

// Backspace, Tab, Enter and Escape also type a character: the one with the
// key's own code.
constexpr char chBackspace = static_cast<char>(vkBack);
constexpr char chTab = static_cast<char>(vkTab);
constexpr char chEnter = static_cast<char>(vkReturn);
constexpr char chEscape = static_cast<char>(vkEscape);

}  // namespace qeb
