/*
 * Turns gamepad events or polled states into key-downs and key-ups, using one record per pad.
 * Buttons and the stick update that record, and each change ends in Set, which calls out_ only
 * when an input flips between up and down. Button and Stick ignore an id that neither Plugged nor
 * Poll has added.
 */
#include "session/gamepad_map.h"

#include <algorithm>

#include "app/virtual_keys.h"

namespace qeb {

GamepadKeys::Gamepad* GamepadKeys::Find(int id) {
  for (Gamepad& pad : gamepads_) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

void GamepadKeys::Plugged(int pad) {
  if (!Find(pad)) gamepads_.push_back({.id = pad});
}

void GamepadKeys::Unplugged(int id) {
  Gamepad* pad = Find(id);
  if (!pad) return;
  // The releases go out before the record is erased, because it holds the key each input must let
  // go of.
  for (int input = 0; input < kInputs; ++input) Set(*pad, static_cast<Input>(input), false, 0);
  std::erase_if(gamepads_, [&](const Gamepad& p) { return p.id == id; });
}

void GamepadKeys::Button(int pad, GamepadButton button, bool down, bool title_page) {
  if (Gamepad* p = Find(pad)) Press(*p, button, down, title_page);
}

void GamepadKeys::Stick(int id, int x) {
  Gamepad* pad = Find(id);
  if (!pad) return;
  // A lean between the two thresholds matches no branch and keeps the old side: after 16000, 12000
  // still holds right, while 9999 lets go.
  if (x <= -kStickPress) {
    pad->stick = -1;
  } else if (x >= kStickPress) {
    pad->stick = 1;
  } else if (x > -kStickRelease && x < kStickRelease) {
    pad->stick = 0;
  }
  Arrows(*pad);
}

void GamepadKeys::Poll(int id, unsigned buttons, int stick_x, bool title_page) {
  Plugged(id);
  // Looked up after Plugged, whose push_back may move the records; it cannot be null here.
  Gamepad* pad = Find(id);
  for (int b = 0; b <= static_cast<int>(GamepadButton::kBack); ++b) {
    const unsigned bit = 1u << b;
    if ((buttons & bit) != (pad->polled & bit)) Press(*pad, static_cast<GamepadButton>(b), (buttons & bit) != 0, title_page);
  }
  pad->polled = buttons;
  Stick(id, stick_x);
}

void GamepadKeys::Press(Gamepad& pad, GamepadButton button, bool down, bool title_page) {
  switch (button) {
    case GamepadButton::kDpadLeft:
      pad.dpad_left = down;
      Arrows(pad);
      break;
    case GamepadButton::kDpadRight:
      pad.dpad_right = down;
      Arrows(pad);
      break;
    case GamepadButton::kA: Set(pad, kA, down, vkSpace); break;
    case GamepadButton::kStart: Set(pad, kStart, down, title_page ? vkReturn : vkPause); break;
    case GamepadButton::kY: Set(pad, kY, down, vkM); break;
    case GamepadButton::kBack: Set(pad, kBack, down, vkM); break;
  }
}

// The d-pad and the stick steer alike: either one held to a side holds that
// arrow.
void GamepadKeys::Arrows(Gamepad& pad) {
  Set(pad, kLeft, pad.dpad_left || pad.stick < 0, vkLeft);
  Set(pad, kRight, pad.dpad_right || pad.stick > 0, vkRight);
}

void GamepadKeys::Set(Gamepad& pad, Input input, bool down, std::uint16_t vk) {
  std::uint16_t& held = pad.down[input];
  // A nonzero held key doubles as the down flag, so vk must not be 0 on a press.
  if (down == (held != 0)) return;
  // A key comes up as the key it went down as: Start pressed on the title
  // page is let go as Enter on the game page it opened.
  const std::uint16_t key = down ? vk : held;
  held = down ? vk : 0;
  out_({pad.id, input}, key, down);
}

}  // namespace qeb
