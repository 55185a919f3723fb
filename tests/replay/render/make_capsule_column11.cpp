// Writes the opening of capsule-column-11.replay: board 3 chosen with the
// hidden mode, the paddle kept under the ball until a capsule falls in the
// last column, then at the right-hand wall until it is caught, and a few
// ticks more. Prints the script to standard output; the comments and the
// shot after it are written by hand.
//
// Not part of the build; compile it like tests/replay/golden/make_whole_game.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/form.h"
#include "platform/headless/headless.h"

using namespace qeb;

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "qeb-column11-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  HeadlessPlatform platform{dir};
  TForm1 f{platform};
  int pending = 0;
  auto flush = [&] {
    if (pending == 1) std::printf("tick\n");
    if (pending > 1) std::printf("tick %d\n", pending);
    pending = 0;
  };
  auto key = [&](int code) {
    flush();
    std::printf("key %d\n", code);
    f.FormKeyDown(static_cast<std::uint16_t>(code));
    f.FormKeyUp(static_cast<std::uint16_t>(code));
  };
  auto down = [&](int code) {
    flush();
    std::printf("down %d\n", code);
    f.FormKeyDown(static_cast<std::uint16_t>(code));
  };
  auto up = [&](int code) {
    flush();
    std::printf("up %d\n", code);
    f.FormKeyUp(static_cast<std::uint16_t>(code));
  };
  auto caught = [&] {
    for (int i = 1; i <= kCapsuleSlots; ++i) {
      if (f.Capsules[i].Column == 11 && f.Capsules[i].Y == 213 && !f.Capsules[i].Active) return true;
    }
    return false;
  };

  key(13);
  key(81);
  key(84);
  key(51);  // board 3
  key(32);
  key(81);
  key(84);
  key(76);  // 11 lives; stays armed
  long t = 0;
  for (; t < 20000 && !caught(); ++t) {
    if (f.Board.Lives < 5) key(76);
    int target = f.BallX + 4 - f.Paddle.Width / 2;
    for (int i = 1; i <= kCapsuleSlots; ++i)
      if (f.Capsules[i].Active && f.Capsules[i].Column == 11 && f.Capsules[i].Y > 120) target = 224;
    target = std::clamp(target, 0, 222 - f.Paddle.Width);
    std::uint8_t want = moveStill;
    if (target > f.PaddleX + f.PaddleStep / 2) want = moveRight;
    if (target < f.PaddleX - f.PaddleStep / 2) want = moveLeft;
    if (want != f.PaddleMove) {
      if (want == moveStill) up(f.PaddleMove == moveRight ? 39 : 37);
      if (want == moveRight) down(39);
      if (want == moveLeft) down(37);
    }
    ++pending;
    f.Timer1Timer();
  }
  if (f.PaddleMove != moveStill) up(f.PaddleMove == moveRight ? 39 : 37);
  pending += 3;
  flush();
  std::fprintf(stderr, "caught %d after %ld ticks, board %d, lives %d\n", caught(), t, f.Board.Level, f.Board.Lives);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return caught() ? 0 : 1;
}
