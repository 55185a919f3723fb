/*
 * Translates SDL's keys into Windows virtual-key codes, the numbers the game knows keys by.
 * VirtualKeyFor takes letters by what the layout says and leaves the other keys to ByScancode,
 * which goes by position; 0 means no key. ControlCharFor then gives the character that goes with a
 * key, for the few keys that have one here.
 */
#include "platform/sdl/keymap.h"

#include "platform/sign_keys.h"

namespace qeb {
namespace {

constexpr std::uint16_t kPause = 19;

// Keys other than letters, by position.
std::uint16_t ByScancode(SDL_Scancode sc) {
  // SDL places 0 after 9, on the main row and on the keypad alike, so both zeros need a case of
  // their own. Keypad 1 to 9 give 97 to 105, and its 0 gives 96.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<std::uint16_t>('1' + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return static_cast<std::uint16_t>(97 + (sc - SDL_SCANCODE_KP_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<std::uint16_t>(112 + (sc - SDL_SCANCODE_F1));
  // F13 does not follow F12 in SDL's numbering, though the key codes run on: F12 is 123 and F13 is
  // 124.
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return static_cast<std::uint16_t>(124 + (sc - SDL_SCANCODE_F13));
  switch (sc) {
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_PAUSE: return kPause;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    // Left and right Shift, Ctrl and Alt share one code each, so the side is lost; the two GUI
    // keys keep theirs.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 16;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 17;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 18;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    default: return 0;
  }
}

}  // namespace

std::uint16_t VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode) {
  std::uint16_t vk = 0;
  // The layout's letter wins over the position: AZERTY's A, which sits where US has Q, gives 'A',
  // and its M, on the US semicolon key, gives 'M'.
  if (sym >= SDLK_a && sym <= SDLK_z) {
    vk = static_cast<std::uint16_t>('A' + (sym - SDLK_a));
  } else if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    if (sym >= 0x80) {
      // A layout with no Latin letters (Cyrillic, Greek...): Windows numbers
      // the letter keys by their place, and so do we.
      vk = static_cast<std::uint16_t>('A' + (scancode - SDL_SCANCODE_A));
    } else {
      // A letter's place that carries a sign in this layout (the comma of
      // AZERTY where US has M) is the key of that sign.
      vk = sym < 0x80 ? VirtualKeyForSign(static_cast<char>(sym)) : 0;
    }
  } else {
    // Neither a Latin letter nor a letter's place: the German ö, on the US semicolon key, gives
    // 186.
    vk = ByScancode(scancode);
  }
  // P is turned into Pause here, whichever branch found it, so callers never see 'P' from this
  // function.
  return vk == 'P' ? kPause : vk;
}

char ControlCharFor(std::uint16_t vk) {
  switch (vk) {
    case 13:
    case 8:
    case 9:
    // For Enter, Backspace, Tab and Escape the key code and the control character are the same
    // number.
    case 27: return static_cast<char>(vk);
    default: return 0;
  }
}

}  // namespace qeb
