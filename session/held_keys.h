#pragma once
// The arrow keys held down right now, from the keyboard and every gamepad.
// The game stops the paddle on any key-up, and a keyboard repeats only the
// key pressed last; so when one key comes up while an arrow is still held,
// the window presses that arrow again at once, as the player means it.
#include <cstdint>
#include <vector>

namespace qeb {

// Where a key comes from: the keyboard (device kKeyboard, key its scancode)
// or a gamepad (device its id, key one of its inputs).
struct KeySource {
  int device = 0;
  int key = 0;
  friend bool operator==(const KeySource&, const KeySource&) = default;
};
inline constexpr int kKeyboard = -1;

class HeldArrows {
 public:
  // A key went down (virtual-key code vk); only the arrows are kept. A key
  // that is held already (an auto-repeat) keeps its place.
  void Down(KeySource source, std::uint16_t vk);
  void Up(KeySource source);
  // Lets go of every key of a device (a gamepad was unplugged).
  void Forget(int device);
  // The arrow to press again after a key-up: of those held, the one that
  // went down last; 0 when none is held.
  std::uint16_t Latest() const;

 private:
  struct Held {
    KeySource source;
    std::uint16_t vk;
  };
  std::vector<Held> held_;  // in the order they went down
};

}  // namespace qeb
