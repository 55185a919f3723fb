#pragma once
// Gamepads as the game's keys, whoever reports them: the d-pad and the left
// stick are the Left and Right arrows, A is Space, Start is Enter on the
// title page and Pause in a game, Y and Back are M. What comes out is the
// key-downs and key-ups a keyboard would send, so every rule holds for a
// gamepad as it does for keys. A platform tells of its pads' buttons as
// they change (events) or of their whole state now and then (polling).
#include <cstdint>
#include <functional>
#include <vector>

#include "session/held_keys.h"

namespace qeb {

// The buttons that play, as the standard layouts name them; in a polled
// state, bit n is the button n of this list.
enum class GamepadButton { kDpadLeft, kDpadRight, kA, kStart, kY, kBack };

class GamepadKeys {
 public:
  // A key of a gamepad went down or up (source.device the gamepad's id,
  // source.key the input that holds it).
  using KeyOut = std::function<void(KeySource source, std::uint16_t vk, bool down)>;

  explicit GamepadKeys(KeyOut out) : out_(std::move(out)) {}

  // A gamepad came (nothing happens for one that is known already) or went:
  // whatever a gamepad held comes up when it goes, as keys do when they are
  // let go. Ids are whole numbers from 0 that the platform gives.
  void Plugged(int pad);
  void Unplugged(int pad);

  // A button of a known gamepad went down or up. title_page: which key
  // Start is.
  void Button(int pad, GamepadButton button, bool down, bool title_page);
  // The left stick's lean, -32768 (left) to 32767 (right).
  void Stick(int pad, int x);

  // A gamepad's state now, for a platform that reads states rather than
  // events: the GamepadButton bits held and the stick. A gamepad not known yet
  // is plugged in.
  void Poll(int pad, unsigned buttons, int stick_x, bool title_page);

  // How far the stick must lean to press an arrow, and how far back it must
  // come to let go of it: apart, so that a stick resting near the edge does
  // not press and release the key over and over.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 10000;

 private:
  // The gamepad's inputs that are keys, in the order of KeySource::key.
  enum Input { kLeft, kRight, kA, kStart, kY, kBack, kInputs };
  struct Gamepad {
    int id = -1;
    bool dpad_left = false, dpad_right = false;
    int stick = 0;  // -1 left, 0 in the dead zone, 1 right
    unsigned polled = 0;  // the buttons held at the last poll
    std::uint16_t down[kInputs] = {};  // the key each input holds down, 0 none
  };

  Gamepad* Find(int id);
  void Press(Gamepad& pad, GamepadButton button, bool down, bool title_page);
  // Presses or releases input's key (vk on a press) when its state changed.
  void Set(Gamepad& pad, Input input, bool down, std::uint16_t vk);
  void Arrows(Gamepad& pad);

  KeyOut out_;
  std::vector<Gamepad> gamepads_;
};

}  // namespace qeb
