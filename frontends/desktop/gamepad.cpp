#include "frontends/desktop/gamepad.h"

#include <algorithm>
#include <optional>

namespace qeb {
namespace {

std::optional<PadButton> PadButtonFor(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::kDpadRight;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::kA;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::kStart;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::kY;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::kBack;
    default: return std::nullopt;
  }
}

}  // namespace

Gamepads::~Gamepads() {
  for (const Open& pad : open_) SDL_GameControllerClose(pad.controller);
}

bool Gamepads::Handle(const SDL_Event& e, bool title_page) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Added(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Removed(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto button = PadButtonFor(e.cbutton.button)) {
        keys_.Button(e.cbutton.which, *button, e.type == SDL_CONTROLLERBUTTONDOWN, title_page);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) keys_.Stick(e.caxis.which, e.caxis.value);
      return true;
    default: return false;
  }
}

void Gamepads::Added(int device_index) {
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL reports the gamepads that were there at its start once more.
  if (std::any_of(open_.begin(), open_.end(), [&](const Open& pad) { return pad.id == id; })) {
    SDL_GameControllerClose(c);
    return;
  }
  open_.push_back({id, c});
  keys_.Plugged(id);
}

void Gamepads::Removed(SDL_JoystickID id) {
  const auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& pad) { return pad.id == id; });
  if (it == open_.end()) return;
  keys_.Unplugged(id);
  SDL_GameControllerClose(it->controller);
  open_.erase(it);
}

}  // namespace qeb
