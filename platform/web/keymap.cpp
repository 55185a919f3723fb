#include "platform/web/keymap.h"

#include <array>
#include <utility>

#include "platform/sign_keys.h"

namespace qeb {
namespace {

constexpr std::uint16_t kPause = 19;

struct Named {
  std::string_view code;
  std::uint16_t vk;
};

// Keys other than letters, digits and function keys, by place.
constexpr std::array<Named, 49> kByCode{{
    {"Enter", 13}, {"NumpadEnter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Escape", 27}, {"Space", 32},
    {"PageUp", 33}, {"PageDown", 34}, {"End", 35}, {"Home", 36}, {"ArrowLeft", 37}, {"ArrowUp", 38},
    {"ArrowRight", 39}, {"ArrowDown", 40}, {"PrintScreen", 44}, {"Insert", 45}, {"Delete", 46},
    {"Pause", kPause}, {"CapsLock", 20}, {"NumLock", 144}, {"ScrollLock", 145}, {"ShiftLeft", 16},
    {"ShiftRight", 16}, {"ControlLeft", 17}, {"ControlRight", 17}, {"AltLeft", 18}, {"AltRight", 18},
    {"MetaLeft", 91}, {"MetaRight", 92}, {"ContextMenu", 93}, {"NumpadMultiply", 106},
    {"NumpadAdd", 107}, {"NumpadSubtract", 109}, {"NumpadDecimal", 110}, {"NumpadDivide", 111},
    {"Semicolon", 186}, {"Equal", 187}, {"Comma", 188}, {"Minus", 189}, {"Period", 190}, {"Slash", 191},
    {"Backquote", 192}, {"BracketLeft", 219}, {"Backslash", 220}, {"IntlBackslash", 226},
    {"BracketRight", 221}, {"Quote", 222}, {"Numpad0", 96}, {"IntlRo", 193},
}};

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
  if (int n = NumberAfter(code, "Digit"); n >= 0 && n <= 9) return static_cast<std::uint16_t>('0' + n);
  if (int n = NumberAfter(code, "Numpad"); n >= 1 && n <= 9) return static_cast<std::uint16_t>(96 + n);
  if (int n = NumberAfter(code, "F"); n >= 1 && n <= 24) return static_cast<std::uint16_t>(111 + n);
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
  return vk == 'P' ? kPause : vk;
}

std::string_view TypedByDomKey(std::uint16_t vk, std::string_view key, bool ctrl_or_meta) {
  static constexpr char kControl[] = {'\r', '\b', '\t', '\x1b'};
  switch (vk) {
    case 13: return {&kControl[0], 1};
    case 8: return {&kControl[1], 1};
    case 9: return {&kControl[2], 1};
    case 27: return {&kControl[3], 1};
    default: break;
  }
  if (ctrl_or_meta || key.empty()) return {};
  // Named keys ("Shift", "ArrowLeft", "Dead") are words; a character is
  // one code point, up to four bytes of UTF-8.
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length ? key : std::string_view{};
}

}  // namespace qeb
