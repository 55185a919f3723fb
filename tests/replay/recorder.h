#pragma once
// For the programs that write replay scripts by playing the game: the form
// gets each event at once, and the script gets its line, with runs of
// ticks written as one "tick N".
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/form.h"

namespace qeb::replay {

class Recorder {
 public:
  explicit Recorder(TForm1& form) : f_(form) {}
  ~Recorder() { Flush(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void Key(int code) {
    Flush();
    std::printf("key %d\n", code);
    f_.FormKeyDown(static_cast<std::uint16_t>(code));
    f_.FormKeyUp(static_cast<std::uint16_t>(code));
  }
  void Down(int code) {
    Flush();
    std::printf("down %d\n", code);
    f_.FormKeyDown(static_cast<std::uint16_t>(code));
  }
  void Up(int code) {
    Flush();
    std::printf("up %d\n", code);
    f_.FormKeyUp(static_cast<std::uint16_t>(code));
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
  void StartOnBoard(int board_key) {
    for (int code : {13, 81, 84, board_key, 32, 81, 84, 76}) Key(code);
  }
  void KeepLives() {
    if (f_.Board.Lives < 5) Key(76);
  }

  // Presses or lets go of the arrow keys so that the paddle's left edge
  // heads for target, within half a step of it.
  void SteerTo(int target) {
    target = std::clamp(target, 0, 222 - f_.Paddle.Width);
    std::uint8_t want = moveStill;
    if (target > f_.PaddleX + f_.PaddleStep / 2) want = moveRight;
    if (target < f_.PaddleX - f_.PaddleStep / 2) want = moveLeft;
    if (want == f_.PaddleMove) return;
    if (want == moveStill) Up(f_.PaddleMove == moveRight ? 39 : 37);
    if (want == moveRight) Down(39);
    if (want == moveLeft) Down(37);
  }

 private:
  TForm1& f_;
  int pending_ = 0;
};

}  // namespace qeb::replay
