#pragma once
// The desktop's gamepads: any controller SDL's game-controller database
// knows is taken, plugged in before the game or while it runs, and its
// buttons and stick go to the session, which presses the keys they stand
// for (session/gamepad_map.h).
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

namespace qeb {

class Session;

class Gamepads {
 public:
  explicit Gamepads(Session& session) : session_(session) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes the game-controller events (a gamepad came or went, a button, an
  // axis); false for any other event.
  bool Handle(const SDL_Event& e);

  bool AnyOpen() const { return !open_.empty(); }

 private:
  struct Open {
    SDL_JoystickID id;
    SDL_GameController* controller;
  };

  void Added(int device_index);
  void Removed(SDL_JoystickID id);

  Session& session_;
  std::vector<Open> open_;
};

}  // namespace qeb
