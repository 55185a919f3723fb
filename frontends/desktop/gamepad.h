#pragma once
// The desktop's gamepads: any controller SDL's game-controller database
// knows is taken, plugged in before the game or while it runs, and its
// buttons and stick go to the keys they stand for (session/gamepad_map.h).
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

#include "session/gamepad_map.h"

namespace qeb {

class Gamepads {
 public:
  explicit Gamepads(GamepadKeys::KeyOut out) : keys_(std::move(out)) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes the game-controller events (a gamepad came or went, a button, an
  // axis); false for any other event. title_page: which key Start is.
  bool Handle(const SDL_Event& e, bool title_page);

 private:
  struct Open {
    SDL_JoystickID id;
    SDL_GameController* controller;
  };

  void Added(int device_index);
  void Removed(SDL_JoystickID id);

  GamepadKeys keys_;
  std::vector<Open> open_;
};

}  // namespace qeb
