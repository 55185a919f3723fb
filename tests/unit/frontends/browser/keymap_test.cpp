// The browser's keys: the same virtual-key codes the desktop's key map
// gives for the same keys, and the characters a key-down types.
#include <gtest/gtest.h>

#include <string>

#include "frontends/browser/keymap.h"

namespace qeb {
namespace {

TEST(WebKeys, SameCodesAsTheDesktop) {
  struct Case {
    const char* code;
    const char* key;
    std::uint16_t vk;
  };
  const Case cases[] = {
      {"ArrowLeft", "ArrowLeft", 37}, {"ArrowRight", "ArrowRight", 39}, {"Space", " ", 32},
      {"Enter", "Enter", 13},         {"NumpadEnter", "Enter", 13},     {"Escape", "Escape", 27},
      {"KeyQ", "q", 'Q'},             {"KeyQ", "Q", 'Q'},
      // Letters follow the layout: AZERTY's A sits where US has Q.
      {"KeyQ", "a", 'A'},
      // P is Pause, as on the desktop; so is the Pause key.
      {"KeyP", "p", 19},              {"Pause", "Pause", 19},
      // A layout without Latin letters: the letter key by its place.
      {"KeyS", "\xd1\x8b", 'S'},
      // A sign on a letter's place is the key of that sign (AZERTY's M).
      {"KeyM", ",", 188},
      // Digits, signs and the keypad by place.
      {"Digit1", "&", '1'},           {"Digit0", "0", '0'},             {"Minus", "-", 189},
      {"Equal", "=", 187},            {"Backslash", "\\", 220},         {"Numpad0", "0", 96},
      {"Numpad9", "9", 105},          {"F1", "F1", 112},                {"F3", "F3", 114},
      {"F24", "F24", 135},            {"ShiftLeft", "Shift", 16},       {"IntlBackslash", "<", 226},
      // Nothing for keys the game has no code for.
      {"F25", "F25", 0},              {"Digit10", "", 0},               {"Fn", "Fn", 0},
      {"", "Unidentified", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.key);
    EXPECT_EQ(VirtualKeyForDom(c.code, c.key), c.vk);
  }
}

TEST(WebKeys, TypedCharacters) {
  struct Case {
    std::uint16_t vk;
    const char* key;
    bool ctrl;
    std::string typed;
  };
  const Case cases[] = {
      {13, "Enter", false, "\r"},  {8, "Backspace", false, "\b"}, {9, "Tab", false, "\t"},
      {27, "Escape", false, "\x1b"},
      {'A', "a", false, "a"},      {'A', "A", false, "A"},          {32, " ", false, " "},
      {'E', "\xc3\xa9", false, "\xc3\xa9"},  // é, one code point of two bytes
      {'A', "a", true, ""},        // Ctrl+A types nothing
      {37, "ArrowLeft", false, ""}, {16, "Shift", false, ""},      {0, "Dead", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(std::string(TypedByDomKey(c.vk, c.key, c.ctrl)), c.typed);
  }
}

}  // namespace
}  // namespace qeb
