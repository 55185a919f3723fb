// Writes the opening of net.replay: board 2 chosen with the hidden mode,
// the paddle kept under the ball until a net capsule falls, then under the
// capsule until it is caught. Prints the script to standard output; the
// comments and checks after the catch are written by hand.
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
  std::string dir = (std::filesystem::temp_directory_path() / "qeb-net-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  HeadlessPlatform platform{dir};
  TForm1 f{platform};
  {
    replay::ScriptWriter r{f};
    r.StartOnBoard('2');
    for (long t = 0; t < 20000 && f.NetSeconds == 0; ++t) {
      r.KeepLives();
      int target = f.BallX + 4 - f.Paddle.Width / 2;
      for (int i = 1; i <= kCapsuleSlots; ++i)
        if (f.Capsules[i].Active && f.Capsules[i].Kind == kCapsuleNet) target = 20 * f.Capsules[i].Column - 8 - f.Paddle.Width / 2;
      r.SteerTo(target);
      r.Tick();
    }
  }
  std::fprintf(stderr, "net %d, board %d, lives %d\n", f.NetSeconds, f.Board.Level, f.Board.Lives);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return f.NetSeconds == 25 ? 0 : 1;
}
