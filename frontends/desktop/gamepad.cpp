/*
 * Keeps the open controllers in open_ and turns their events into session calls, with SDL's
 * instance id telling the pads apart. Handle sends arrivals to Added and departures to Removed,
 * and passes on the mapped buttons and the left stick's horizontal axis. An entry in open_ stands
 * for one open of its controller, closed by Removed or by the destructor.
 */
#include "frontends/desktop/gamepad.h"

#include <algorithm>
#include <optional>

#include "session/session.h"

namespace qeb {
namespace {

// Other buttons give nullopt; Handle still claims their events, so they go no further.
std::optional<GamepadButton> GamepadButtonFor(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::kDpadRight;
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::kA;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::kStart;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::kY;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::kBack;
    default: return std::nullopt;
  }
}

}  // namespace

Gamepads::~Gamepads() {
  for (const Open& pad : open_) SDL_GameControllerClose(pad.controller);
}

bool Gamepads::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Added(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Removed(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto button = GamepadButtonFor(e.cbutton.button)) {
        session_.GamepadPress(e.cbutton.which, *button, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) session_.GamepadStick(e.caxis.which, e.caxis.value);
      return true;
    default: return false;
  }
}

void Gamepads::Added(int device_index) {
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  // The added event carries a device index, but the later events carry the instance id, so that id
  // is what open_ keeps.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL reports the gamepads that were there at its start once more.
  if (std::any_of(open_.begin(), open_.end(), [&](const Open& pad) { return pad.id == id; })) {
    // SDL counts the opens of a controller, so this close takes back only the second one and the
    // first stays usable.
    SDL_GameControllerClose(c);
    return;
  }
  open_.push_back({id, c});
  session_.GamepadPlugged(id);
}

void Gamepads::Removed(SDL_JoystickID id) {
  const auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& pad) { return pad.id == id; });
  if (it == open_.end()) return;
  session_.GamepadUnplugged(id);
  SDL_GameControllerClose(it->controller);
  open_.erase(it);
}

}  // namespace qeb
