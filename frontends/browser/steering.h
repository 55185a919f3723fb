#pragma once
// A finger held on the touch screen steers the paddle by the same arrow
// keys a player would press: the key toward the finger goes down, and it
// comes up again once the paddle's centre is within one step of the finger.
// The paddle then moves as it does by keys, tick by tick, and the game's
// rules (auto-move, the walls, a paused game) hold unchanged.
#include <cstdint>
#include <optional>

namespace qeb {

// What the paddle looks like to the finger: the game's PaddleX,
// Paddle.Width, PaddleStep and PaddleMove.
struct PaddleView {
  int x = 0;
  int width = 0;
  int step = 0;
  int move = 0;  // PaddleMove: 0 still, 1 left, 2 right
};

class PaddleSteering {
 public:
  // The keys to send now, in this order: a key-up (0 for none) and then a
  // key-down (0 for none).
  struct Keys {
    std::uint16_t up = 0;
    std::uint16_t down = 0;
    bool operator==(const Keys&) const = default;
  };

  // finger: the finger's client x, or nothing once it is lifted.
  Keys Toward(std::optional<int> finger, PaddleView paddle);

  // The arrow this steering holds down, 0 for none.
  std::uint16_t held() const { return held_; }

 private:
  std::uint16_t held_ = 0;
};

}  // namespace qeb
