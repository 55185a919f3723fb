#pragma once
// Gamepads as the game's keys. Any controller SDL's game-controller database
// knows is taken, plugged in before the game or while it runs: the d-pad and
// the left stick are the Left and Right arrows, A is Space, Start is Enter
// on the title page and Pause in a game, Y and Back are M. What reaches the
// game is the key-downs and key-ups a keyboard would send, so every rule
// holds for a gamepad as it does for keys.
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/held_keys.h"

namespace qeb {

class Gamepads {
 public:
  // A key of a gamepad went down or up (source.device the gamepad's id).
  using KeyOut = std::function<void(KeySource source, std::uint16_t vk, bool down)>;

  explicit Gamepads(KeyOut out) : out_(std::move(out)) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes the game-controller events (a gamepad came or went, a button, an
  // axis); false for any other event. title_page: which key Start is.
  bool Handle(const SDL_Event& e, bool title_page);

  // How far the stick must lean to press an arrow, and how far back it must
  // come to let go of it, of 32767: apart, so that a stick resting near the
  // edge does not press and release the key over and over.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 10000;

 private:
  // The gamepad's inputs that are keys, in the order of KeySource::key.
  enum Input { kLeft, kRight, kA, kStart, kY, kBack, kInputs };
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool dpad_left = false, dpad_right = false;
    int stick = 0;  // -1 left, 0 in the dead zone, 1 right
    std::uint16_t down[kInputs] = {};  // the key each input holds down, 0 none
  };

  Pad* Find(SDL_JoystickID id);
  void Added(int device_index);
  void Removed(SDL_JoystickID id);
  void Button(Pad& pad, int button, bool down, bool title_page);
  void Stick(Pad& pad, int value);
  // Presses or releases input's key (vk on a press) when its state changed.
  void Set(Pad& pad, Input input, bool down, std::uint16_t vk);
  void Arrows(Pad& pad);

  KeyOut out_;
  std::vector<Pad> pads_;
};

}  // namespace qeb
