#include <gtest/gtest.h>

#include "frontends/desktop/keymap.h"
#include "session/sign_keys.h"
#include "app/virtual_keys.h"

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
    {"A", SDLK_a, SDL_SCANCODE_A, vkA},
    {"Z", SDLK_z, SDL_SCANCODE_Z, vkZ},
    {"M", SDLK_m, SDL_SCANCODE_M, vkM},
    {"S", SDLK_s, SDL_SCANCODE_S, vkS},
    {"L", SDLK_l, SDL_SCANCODE_L, vkL},
    {"P is Pause", SDLK_p, SDL_SCANCODE_P, vkPause},
    {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, vkPause},
    // German layout: the key in the place of US Y types z, and is Z.
    {"QWERTZ z", SDLK_z, SDL_SCANCODE_Y, vkZ},
    {"QWERTZ y", SDLK_y, SDL_SCANCODE_Z, 'Y'},
    // French layout: A sits where US has Q.
    {"AZERTY a", SDLK_a, SDL_SCANCODE_Q, vkA},
    // ... and the US M place carries a comma.
    {"AZERTY comma", SDLK_COMMA, SDL_SCANCODE_M, vkComma},
    // ... and its digit row types signs, but the keys are still the digits.
    {"AZERTY 1", SDLK_AMPERSAND, SDL_SCANCODE_1, vk1},
    {"AZERTY 0", SDLK_a + 0x80, SDL_SCANCODE_0, vk0},
    // A Cyrillic layout gives no Latin letters: the place decides.
    {"Cyrillic in the Q place", 0x439, SDL_SCANCODE_Q, vkQ},
    {"Cyrillic in the P place", 0x437, SDL_SCANCODE_P, vkPause},
    {"1", SDLK_1, SDL_SCANCODE_1, vk1},
    {"9", SDLK_9, SDL_SCANCODE_9, vk9},
    {"0", SDLK_0, SDL_SCANCODE_0, vk0},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, vkNumpad0},
    {"keypad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, vkNumpad0 + 1},
    {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, vkNumpad9},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, vkSpace},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, vkReturn},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, vkReturn},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, vkBack},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, vkTab},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, vkEscape},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, vkLeft},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, vkUp},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, vkRight},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, vkDown},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, vkF1},
    {"F3", SDLK_F3, SDL_SCANCODE_F3, vkF3},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, vkF12},
    // Minus, equals and backslash go by their US places, whatever the
    // layout prints on them (a German layout has sharp s on the minus key).
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, vkMinus},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, vkEquals},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, vkBackslash},
    {"German sharp s", 0xDF, SDL_SCANCODE_MINUS, vkMinus},
    {"keypad minus is not minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, vkSubtract},
    {"Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, vkShift},
    {"unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
};

TEST(DesktopKeymap, VirtualKeyCodes) {
  for (const KeyCase& k : kKeys) {
    EXPECT_EQ(VirtualKeyFor(k.sym, k.scancode), k.vk) << k.name;
  }
}

TEST(DesktopKeymap, ControlCharactersOnlyForTheFourControlKeys) {
  EXPECT_EQ(ControlCharFor(vkReturn), '\r');
  EXPECT_EQ(ControlCharFor(vkBack), '\b');
  EXPECT_EQ(ControlCharFor(vkTab), '\t');
  EXPECT_EQ(ControlCharFor(vkEscape), '\x1b');
  // The others type through SDL's text (letters, digits, Space) or type
  // nothing (arrows, Pause, F keys).
  for (std::uint16_t vk : {vkSpace, vkA, vk1, vkLeft, vkPause, vkF1, vkDelete, std::uint16_t{0}})
    EXPECT_EQ(ControlCharFor(vk), 0) << vk;
}

// The codes are Windows' own numbers: replay scripts and recorded games
// hold them, and every platform's key map must give the same ones.
TEST(VirtualKeys, AreTheWindowsCodes) {
  struct Code {
    const char* name;
    std::uint16_t vk;
    int windows;
  };
  const Code codes[] = {
      {"Backspace", vkBack, 8},        {"Tab", vkTab, 9},             {"Enter", vkReturn, 13},
      {"Shift", vkShift, 16},          {"Ctrl", vkControl, 17},       {"Alt", vkMenu, 18},
      {"Pause", vkPause, 19},          {"Caps Lock", vkCapital, 20},  {"Escape", vkEscape, 27},
      {"Space", vkSpace, 32},          {"Page Up", vkPrior, 33},      {"Page Down", vkNext, 34},
      {"End", vkEnd, 35},              {"Home", vkHome, 36},          {"Left", vkLeft, 37},
      {"Up", vkUp, 38},                {"Right", vkRight, 39},        {"Down", vkDown, 40},
      {"Print Screen", vkSnapshot, 44}, {"Insert", vkInsert, 45},     {"Delete", vkDelete, 46},
      {"0", vk0, 48},                  {"1", vk1, 49},                {"9", vk9, 57},
      {"A", vkA, 65},                  {"L", vkL, 76},                {"M", vkM, 77},
      {"P", vkP, 80},                  {"Q", vkQ, 81},                {"S", vkS, 83},
      {"T", vkT, 84},                  {"Z", vkZ, 90},                {"left Windows", vkLWin, 91},
      {"right Windows", vkRWin, 92},   {"menu", vkApps, 93},          {"keypad 0", vkNumpad0, 96},
      {"keypad 9", vkNumpad9, 105},    {"keypad *", vkMultiply, 106}, {"keypad +", vkAdd, 107},
      {"keypad -", vkSubtract, 109},   {"keypad .", vkDecimal, 110},  {"keypad /", vkDivide, 111},
      {"F1", vkF1, 112},               {"F2", vkF2, 113},             {"F3", vkF3, 114},
      {"F12", vkF12, 123},             {"F13", vkF13, 124},           {"Num Lock", vkNumLock, 144},
      {"Scroll Lock", vkScroll, 145},  {";", vkSemicolon, 186},       {"=", vkEquals, 187},
      {",", vkComma, 188},             {"-", vkMinus, 189},           {".", vkPeriod, 190},
      {"/", vkSlash, 191},             {"`", vkGrave, 192},           {"[", vkLeftBracket, 219},
      {"\\", vkBackslash, 220},        {"]", vkRightBracket, 221},    {"'", vkApostrophe, 222},
      {"the key beside left Shift", vkNonUsBackslash, 226},
  };
  for (const Code& c : codes) EXPECT_EQ(c.vk, c.windows) << c.name;
}

}  // namespace
}  // namespace qeb
