// Writes the opening of capsule-column-11.replay: board 3 chosen with the
// hidden mode, the paddle kept under the ball until a capsule falls in the
// last column, then at the right-hand wall until it is caught, and three
// ticks more. Prints the script to standard output; the comments, the state
// and the shot after it are written by hand.
//
// Built with the tests (tests/replay/CMakeLists.txt); run by hand.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "tests/replay/script_writer.h"

using namespace qeb;

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "qeb-column11-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  HeadlessPlatform platform{dir};
  TForm1 f{platform};
  // A caught capsule is left at Y = Pad height + 4, one that fell past the
  // paddle below it.
  auto caught = [&] {
    for (int i = 1; i <= kCapsuleSlots; ++i) {
      if (f.Capsules[i].Column == 11 && f.Capsules[i].Y == 213 && !f.Capsules[i].Active) return true;
    }
    return false;
  };
  {
    replay::ScriptWriter r{f};
    r.StartOnBoard('3');
    for (long t = 0; t < 20000 && !caught(); ++t) {
      r.KeepLives();
      int target = f.BallX + 4 - f.Paddle.Width / 2;
      for (int i = 1; i <= kCapsuleSlots; ++i)
        if (f.Capsules[i].Active && f.Capsules[i].Column == 11 && f.Capsules[i].Y > 120) target = 224;
      r.SteerTo(target);
      r.Tick();
    }
    r.SteerTo(f.PaddleX);
    for (int i = 0; i < 3; ++i) r.Tick();
  }
  std::fprintf(stderr, "caught %d, board %d, lives %d\n", caught(), f.Board.Level, f.Board.Lives);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return caught() ? 0 : 1;
}
