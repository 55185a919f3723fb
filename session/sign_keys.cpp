/*
 * Two stateless lookups in which 0 means no match; Session::KeyDown sends a nonzero control
 * character in place of the typed text, so a key added to the second switch loses whatever the
 * front end typed with it.
 */
#include "session/sign_keys.h"

#include "app/virtual_keys.h"

namespace qeb {

std::uint16_t VirtualKeyForSign(char sign) {
  switch (sign) {
    case ';': return vkSemicolon;
    case '=': return vkEquals;
    case ',': return vkComma;
    case '-': return vkMinus;
    case '.': return vkPeriod;
    case '/': return vkSlash;
    case '`': return vkGrave;
    case '[': return vkLeftBracket;
    case '\\': return vkBackslash;
    case ']': return vkRightBracket;
    case '\'': return vkApostrophe;
    default: return 0;
  }
}

char ControlCharFor(std::uint16_t vk) {
  switch (vk) {
    case vkReturn: return chEnter;
    case vkBack: return chBackspace;
    case vkTab: return chTab;
    case vkEscape: return chEscape;
    default: return 0;
  }
}

}  // namespace qeb
