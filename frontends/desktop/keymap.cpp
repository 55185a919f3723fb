/*
 * Turns an SDL key into a Windows virtual-key code. VirtualKeyFor tries the letter the layout
 * gives, then the letter's place on the keyboard, and hands the remaining keys to ByScancode,
 * which goes by position alone. A key that none of these knows comes out as 0.
 */
#include "frontends/desktop/keymap.h"

#include "session/sign_keys.h"
#include "app/virtual_keys.h"

namespace qeb {
namespace {

// Keys other than letters, by position.
std::uint16_t ByScancode(SDL_Scancode sc) {
  // The sum relies on both numberings running from 1 to 9 without a gap: SDL_SCANCODE_3 lies 2
  // past SDL_SCANCODE_1 and gives vk1 + 2. SDL puts 0 after 9, so it has a line of its own.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<std::uint16_t>(vk1 + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return vk0;
  // SDL puts the keypad's 0 after its 9, while the virtual-key codes start with it, hence the
  // extra 1: SDL_SCANCODE_KP_4 gives vkNumpad0 + 1 + 3.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return static_cast<std::uint16_t>(vkNumpad0 + 1 + (sc - SDL_SCANCODE_KP_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<std::uint16_t>(vkF1 + (sc - SDL_SCANCODE_F1));
  // A range apart from F1 to F12, because SDL's scancode for F13 does not follow the one for F12.
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
    return static_cast<std::uint16_t>(vkF13 + (sc - SDL_SCANCODE_F13));
  switch (sc) {
    case SDL_SCANCODE_KP_0: return vkNumpad0;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return vkReturn;
    case SDL_SCANCODE_BACKSPACE: return vkBack;
    case SDL_SCANCODE_TAB: return vkTab;
    case SDL_SCANCODE_ESCAPE: return vkEscape;
    case SDL_SCANCODE_SPACE: return vkSpace;
    case SDL_SCANCODE_PAGEUP: return vkPrior;
    case SDL_SCANCODE_PAGEDOWN: return vkNext;
    case SDL_SCANCODE_END: return vkEnd;
    case SDL_SCANCODE_HOME: return vkHome;
    case SDL_SCANCODE_LEFT: return vkLeft;
    case SDL_SCANCODE_UP: return vkUp;
    case SDL_SCANCODE_RIGHT: return vkRight;
    case SDL_SCANCODE_DOWN: return vkDown;
    case SDL_SCANCODE_PRINTSCREEN: return vkSnapshot;
    case SDL_SCANCODE_INSERT: return vkInsert;
    case SDL_SCANCODE_DELETE: return vkDelete;
    case SDL_SCANCODE_PAUSE: return vkPause;
    case SDL_SCANCODE_CAPSLOCK: return vkCapital;
    case SDL_SCANCODE_NUMLOCKCLEAR: return vkNumLock;
    case SDL_SCANCODE_SCROLLLOCK: return vkScroll;
    // Left and right share one code for Shift, Ctrl and Alt, so the code alone does not tell the
    // sides apart.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return vkShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return vkControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return vkMenu;
    case SDL_SCANCODE_LGUI: return vkLWin;
    case SDL_SCANCODE_RGUI: return vkRWin;
    case SDL_SCANCODE_APPLICATION: return vkApps;
    case SDL_SCANCODE_KP_MULTIPLY: return vkMultiply;
    case SDL_SCANCODE_KP_PLUS: return vkAdd;
    case SDL_SCANCODE_KP_MINUS: return vkSubtract;
    case SDL_SCANCODE_KP_PERIOD: return vkDecimal;
    case SDL_SCANCODE_KP_DIVIDE: return vkDivide;
    case SDL_SCANCODE_SEMICOLON: return vkSemicolon;
    case SDL_SCANCODE_EQUALS: return vkEquals;
    case SDL_SCANCODE_COMMA: return vkComma;
    case SDL_SCANCODE_MINUS: return vkMinus;
    case SDL_SCANCODE_PERIOD: return vkPeriod;
    case SDL_SCANCODE_SLASH: return vkSlash;
    case SDL_SCANCODE_GRAVE: return vkGrave;
    case SDL_SCANCODE_LEFTBRACKET: return vkLeftBracket;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return vkBackslash;
    case SDL_SCANCODE_RIGHTBRACKET: return vkRightBracket;
    case SDL_SCANCODE_APOSTROPHE: return vkApostrophe;
    case SDL_SCANCODE_NONUSBACKSLASH: return vkNonUsBackslash;
    default: return 0;
  }
}

}  // namespace

std::uint16_t VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode) {
  std::uint16_t vk = 0;
  // The keysym is asked before the place: on AZERTY the key where US has Q types "a" and gives
  // vkA.
  if (sym >= SDLK_a && sym <= SDLK_z) {
    vk = static_cast<std::uint16_t>(vkA + (sym - SDLK_a));
  } else if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // A keysym of U+0444, a Cyrillic letter, in the place of A is past ASCII, so the place decides
    // and the result is vkA.
    if (sym >= 0x80) {
      // A layout with no Latin letters (Cyrillic, Greek...): Windows numbers
      // the letter keys by their place, and so do we.
      vk = static_cast<std::uint16_t>(vkA + (scancode - SDL_SCANCODE_A));
    } else {
      // A letter's place that carries a sign in this layout (the comma of
      // AZERTY where US has M) is the key of that sign.
      vk = sym < 0x80 ? VirtualKeyForSign(static_cast<char>(sym)) : 0;
    }
  } else {
    vk = ByScancode(scancode);
  }
  // Done on the result of all the branches, so a P found by its place pauses as well.
  return vk == vkP ? vkPause : vk;
}

}  // namespace qeb
