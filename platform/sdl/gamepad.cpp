/*
 * Turns SDL's controller events into key-downs and key-ups. Handle finds the Pad an event belongs
 * to, Button and Stick update its state, and Set passes on a key only when that input really
 * changed. The down array remembers which key each input holds, so every release matches its
 * press.
 */
#include "platform/sdl/gamepad.h"

#include <algorithm>

#include "platform/virtual_keys.h"

namespace qeb {

Gamepads::~Gamepads() {
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
}

Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
  for (Pad& pad : pads_) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

bool Gamepads::Handle(const SDL_Event& e, bool title_page) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Added(e.cdevice.which); return true;
    // For a removal, which is the instance id that Pad stores; for an arrival it is a device
    // index, good only for opening.
    case SDL_CONTROLLERDEVICEREMOVED: Removed(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = Find(e.cbutton.which)) Button(*pad, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, title_page);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = Find(e.caxis.which); pad && e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Stick(*pad, e.caxis.value);
      return true;
    default: return false;
  }
}

void Gamepads::Added(int device_index) {
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL reports the gamepads that were there at its start once more.
  if (Find(id)) {
    // SDL counts the opens of a controller, so this undoes only the second one and the stored
    // pointer stays usable.
    SDL_GameControllerClose(c);
    return;
  }
  pads_.push_back({.controller = c, .id = id});
}

void Gamepads::Removed(SDL_JoystickID id) {
  Pad* pad = Find(id);
  if (!pad) return;
  // Whatever it held comes up, as keys do when they are let go.
  for (int input = 0; input < kInputs; ++input) Set(*pad, static_cast<Input>(input), false, 0);
  SDL_GameControllerClose(pad->controller);
  // The erase comes last because it leaves pad dangling.
  std::erase_if(pads_, [&](const Pad& p) { return p.id == id; });
}

void Gamepads::Button(Pad& pad, int button, bool down, bool title_page) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      pad.dpad_left = down;
      Arrows(pad);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      pad.dpad_right = down;
      Arrows(pad);
      break;
    case SDL_CONTROLLER_BUTTON_A: Set(pad, kA, down, vkSpace); break;
    case SDL_CONTROLLER_BUTTON_START: Set(pad, kStart, down, title_page ? vkReturn : vkPause); break;
    case SDL_CONTROLLER_BUTTON_Y: Set(pad, kY, down, vkM); break;
    // Y and Back have slots of their own, so holding both sends two presses of M, told apart by
    // their source.
    case SDL_CONTROLLER_BUTTON_BACK: Set(pad, kBack, down, vkM); break;
    default: break;
  }
}

void Gamepads::Stick(Pad& pad, int value) {
  if (value <= -kStickPress) {
    pad.stick = -1;
  } else if (value >= kStickPress) {
    pad.stick = 1;
  } else if (value > -kStickRelease && value < kStickRelease) {
    // Between the two thresholds the last state stands: 17000 presses Right, 12000 keeps it held,
    // 9000 lets it go.
    pad.stick = 0;
  }
  Arrows(pad);
}

// The d-pad and the stick steer alike: either one held to a side holds that
// arrow.
void Gamepads::Arrows(Pad& pad) {
  Set(pad, kLeft, pad.dpad_left || pad.stick < 0, vkLeft);
  Set(pad, kRight, pad.dpad_right || pad.stick > 0, vkRight);
}

void Gamepads::Set(Pad& pad, Input input, bool down, std::uint16_t vk) {
  std::uint16_t& held = pad.down[input];
  if (down == (held != 0)) return;
  // A release sends the key that was pressed, not vk: Start pressed on the title page as Enter
  // comes up as Enter even if a game has begun since.
  const std::uint16_t key = down ? vk : held;
  held = down ? vk : 0;
  out_({pad.id, input}, key, down);
}

}  // namespace qeb
