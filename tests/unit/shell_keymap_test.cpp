#include <gtest/gtest.h>

#include "platform/sdl/keymap.h"

namespace qeb {
namespace {

struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  std::uint16_t vk;
};

// What the key handlers must hear for each key; the keycode is what the
// layout gives, the scancode where the key sits.
const KeyCase kKeys[] = {
    {"A", SDLK_a, SDL_SCANCODE_A, 65},
    {"Z", SDLK_z, SDL_SCANCODE_Z, 90},
    {"M", SDLK_m, SDL_SCANCODE_M, 77},
    {"S", SDLK_s, SDL_SCANCODE_S, 83},
    {"L", SDLK_l, SDL_SCANCODE_L, 76},
    {"P is Pause", SDLK_p, SDL_SCANCODE_P, 19},
    {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},
    // German layout: the key in the place of US Y types z, and is Z.
    {"QWERTZ z", SDLK_z, SDL_SCANCODE_Y, 90},
    {"QWERTZ y", SDLK_y, SDL_SCANCODE_Z, 89},
    // French layout: A sits where US has Q.
    {"AZERTY a", SDLK_a, SDL_SCANCODE_Q, 65},
    // ... and the US M place carries a comma.
    {"AZERTY comma", SDLK_COMMA, SDL_SCANCODE_M, 188},
    // ... and its digit row types signs, but the keys are still the digits.
    {"AZERTY 1", SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
    {"AZERTY 0", SDLK_a + 0x80, SDL_SCANCODE_0, 48},
    // A Cyrillic layout gives no Latin letters: the place decides.
    {"Cyrillic in the Q place", 0x439, SDL_SCANCODE_Q, 81},
    {"Cyrillic in the P place", 0x437, SDL_SCANCODE_P, 19},
    {"1", SDLK_1, SDL_SCANCODE_1, 49},
    {"9", SDLK_9, SDL_SCANCODE_9, 57},
    {"0", SDLK_0, SDL_SCANCODE_0, 48},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
    {"keypad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, 97},
    {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 38},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
    {"F3", SDLK_F3, SDL_SCANCODE_F3, 114},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
    // Minus, equals and backslash go by their US places, whatever the
    // layout prints on them (a German layout has sharp s on the minus key).
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
    {"German sharp s", 0xDF, SDL_SCANCODE_MINUS, 189},
    {"keypad minus is not minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
    {"Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
    {"unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
};

TEST(ShellKeymap, VirtualKeyCodes) {
  for (const KeyCase& k : kKeys) {
    EXPECT_EQ(VirtualKeyFor(k.sym, k.scancode), k.vk) << k.name;
  }
}

TEST(ShellKeymap, ControlCharactersOnlyForTheFourControlKeys) {
  EXPECT_EQ(ControlCharFor(13), '\r');
  EXPECT_EQ(ControlCharFor(8), '\b');
  EXPECT_EQ(ControlCharFor(9), '\t');
  EXPECT_EQ(ControlCharFor(27), '\x1b');
  // The others type through SDL's text (letters, digits, Space) or type
  // nothing (arrows, Pause, F keys).
  for (std::uint16_t vk : {32, 65, 49, 37, 19, 112, 46, 0}) EXPECT_EQ(ControlCharFor(vk), 0) << vk;
}

}  // namespace
}  // namespace qeb
