#pragma once
// For the programs that write replay scripts by playing the game: the form
// gets each event at once, and the script gets its line, with runs of
// ticks written as one "tick N".
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/form.h"
#include "app/virtual_keys.h"

namespace qeb::replay {

class ScriptWriter {
 public:
  explicit ScriptWriter(TForm1& form) : f_(form) {}
  ~ScriptWriter() { Flush(); }
  ScriptWriter(const ScriptWriter&) = delete;
  ScriptWriter& operator=(const ScriptWriter&) = delete;

  void Key(std::uint16_t code) {
    Flush();
    std::printf("key %d\n", code);
    f_.FormKeyDown(code);
    f_.FormKeyUp(code);
  }
  void Down(std::uint16_t code) {
    Flush();
    std::printf("down %d\n", code);
    f_.FormKeyDown(code);
  }
  void Up(std::uint16_t code) {
    Flush();
    std::printf("up %d\n", code);
    f_.FormKeyUp(code);
  }
  void Tick() {
    ++pending_;
    f_.Timer1Timer();
  }
  void Flush() {
    if (pending_ == 1) std::printf("tick\n");
    if (pending_ > 1) std::printf("tick %d\n", pending_);
    pending_ = 0;
  }

  // A new game on a board chosen with the hidden mode (by its key), the
  // ball released and 11 lives set; the hidden mode stays armed, so that
  // KeepLives can set them again.
  void StartOnBoard(std::uint16_t board_key) {
    for (std::uint16_t code : {vkReturn, vkQ, vkT, board_key, vkSpace, vkQ, vkT, vkL}) Key(code);
  }
  void KeepLives() {
    if (f_.Board.Lives < 5) Key(vkL);
  }

  // Presses or lets go of the arrow keys so that the paddle's left edge
  // heads for target, within half a step of it.
  void SteerTo(int target) {
    target = std::clamp(target, 0, 222 - f_.Paddle.Width);
    std::uint8_t want = moveStill;
    if (target > f_.PaddleX + f_.PaddleStep / 2) want = moveRight;
    if (target < f_.PaddleX - f_.PaddleStep / 2) want = moveLeft;
    if (want == f_.PaddleMove) return;
    if (want == moveStill) Up(f_.PaddleMove == moveRight ? vkRight : vkLeft);
    if (want == moveRight) Down(vkRight);
    if (want == moveLeft) Down(vkLeft);
  }

 private:
  TForm1& f_;
  int pending_ = 0;
};

}  // namespace qeb::replay
