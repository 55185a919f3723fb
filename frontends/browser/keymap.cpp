#include "frontends/browser/keymap.h"

#include <array>
#include <utility>

#include "session/sign_keys.h"
#include "app/virtual_keys.h"

namespace qeb {
namespace {

struct Named {
  std::string_view code;
  std::uint16_t vk;
};

// Keys other than letters, digits and function keys, by place.
constexpr Named kByCode[] = {
    {"Enter", vkReturn}, {"NumpadEnter", vkReturn}, {"Backspace", vkBack}, {"Tab", vkTab}, {"Escape", vkEscape}, {"Space", vkSpace},
    {"PageUp", vkPrior}, {"PageDown", vkNext}, {"End", vkEnd}, {"Home", vkHome}, {"ArrowLeft", vkLeft}, {"ArrowUp", vkUp},
    {"ArrowRight", vkRight}, {"ArrowDown", vkDown}, {"PrintScreen", vkSnapshot}, {"Insert", vkInsert}, {"Delete", vkDelete},
    {"Pause", vkPause}, {"CapsLock", vkCapital}, {"NumLock", vkNumLock}, {"ScrollLock", vkScroll}, {"ShiftLeft", vkShift},
    {"ShiftRight", vkShift}, {"ControlLeft", vkControl}, {"ControlRight", vkControl}, {"AltLeft", vkMenu}, {"AltRight", vkMenu},
    {"MetaLeft", vkLWin}, {"MetaRight", vkRWin}, {"ContextMenu", vkApps}, {"NumpadMultiply", vkMultiply},
    {"NumpadAdd", vkAdd}, {"NumpadSubtract", vkSubtract}, {"NumpadDecimal", vkDecimal}, {"NumpadDivide", vkDivide},
    {"Semicolon", vkSemicolon}, {"Equal", vkEquals}, {"Comma", vkComma}, {"Minus", vkMinus}, {"Period", vkPeriod}, {"Slash", vkSlash},
    {"Backquote", vkGrave}, {"BracketLeft", vkLeftBracket}, {"Backslash", vkBackslash}, {"IntlBackslash", vkNonUsBackslash},
    {"BracketRight", vkRightBracket}, {"Quote", vkApostrophe}, {"Numpad0", vkNumpad0},
};

// "F7" -> 7, "Digit3" -> 3 ...: the number after prefix, or -1.
int NumberAfter(std::string_view code, std::string_view prefix) {
  if (code.substr(0, prefix.size()) != prefix || code.size() == prefix.size() || code.size() > prefix.size() + 2) {
    return -1;
  }
  int n = 0;
  for (char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool IsAsciiLetter(std::string_view key) {
  return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

std::uint16_t ByPlace(std::string_view code) {
  if (int n = NumberAfter(code, "Digit"); n >= 0 && n <= 9) return static_cast<std::uint16_t>(vk0 + n);
  if (int n = NumberAfter(code, "Numpad"); n >= 1 && n <= 9) return static_cast<std::uint16_t>(vkNumpad0 + n);
  if (int n = NumberAfter(code, "F"); n >= 1 && n <= 24) return static_cast<std::uint16_t>(vkF1 - 1 + n);
  for (const Named& k : kByCode) {
    if (k.code == code) return k.vk;
  }
  return 0;
}

}  // namespace

std::uint16_t VirtualKeyForDom(std::string_view code, std::string_view key) {
  std::uint16_t vk = 0;
  const bool letter_place = code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z';
  if (IsAsciiLetter(key)) {
    vk = static_cast<std::uint16_t>(key[0] & ~0x20);
  } else if (letter_place) {
    // A layout with no Latin letters (Cyrillic, Greek...) types a letter
    // beyond ASCII there: Windows numbers the letter keys by their place,
    // and so do we. A sign on a letter's place (the comma of AZERTY where
    // US has M) is the key of that sign.
    const bool non_ascii = !key.empty() && static_cast<unsigned char>(key[0]) >= 0x80;
    vk = non_ascii ? static_cast<std::uint16_t>(code[3]) : (key.size() == 1 ? VirtualKeyForSign(key[0]) : 0);
  } else {
    vk = ByPlace(code);
  }
  return vk == vkP ? vkPause : vk;
}

std::string_view TypedByDomKey(std::uint16_t vk, std::string_view key, bool ctrl_or_meta) {
  // Each control character standing for itself, so the text can point at it.
  static constexpr auto kControl = [] {
    std::array<char, 32> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = static_cast<char>(c);
    return t;
  }();
  if (const char c = ControlCharFor(vk)) return {&kControl[static_cast<unsigned char>(c)], 1};
  if (ctrl_or_meta || key.empty()) return {};
  // Named keys ("Shift", "ArrowLeft", "Dead") are words; a character is
  // one code point, up to four bytes of UTF-8.
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length ? key : std::string_view{};
}

}  // namespace qeb
