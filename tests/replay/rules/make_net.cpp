// Writes the opening of net.replay: board 2 chosen with the hidden mode,
// the paddle kept under the ball until a net capsule falls, then under the
// capsule until it is caught. Prints the script to standard output; the
// comments and checks after the catch are written by hand.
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
  std::string dir = (std::filesystem::temp_directory_path() / "qeb-net-XXXXXX").string();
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

  key(13);
  key(81);
  key(84);
  key(50);  // board 2
  key(32);
  key(81);
  key(84);
  key(76);  // 11 lives; stays armed
  for (long t = 0; t < 20000 && f.NetSeconds == 0; ++t) {
    if (f.Board.Lives < 5) key(76);
    int target = f.BallX + 4 - f.Paddle.Width / 2;
    for (int i = 1; i <= kCapsuleSlots; ++i)
      if (f.Capsules[i].Active && f.Capsules[i].Kind == 5) target = 20 * f.Capsules[i].Column - 8 - f.Paddle.Width / 2;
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
  flush();
  std::fprintf(stderr, "net %d, board %d, lives %d\n", f.NetSeconds, f.Board.Level, f.Board.Lives);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return f.NetSeconds == 25 ? 0 : 1;
}
