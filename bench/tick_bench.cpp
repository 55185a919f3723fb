// One game tick, measured on a game started as the player starts it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "app/virtual_keys.h"

namespace qeb {
namespace {

// A private data folder for the game's files, removed afterwards.
struct DataDir {
  std::string path;
  DataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qeb-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~DataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Resetting the few variables each round costs a few nanoseconds and is
// timed with the tick (pausing the timer would cost far more).
struct Game {
  DataDir dir;
  HeadlessPlatform platform{dir.path};
  TForm1 form{platform};
  Game() {
    form.FormKeyDown(vkReturn);  // Enter on the title page: board 1
    form.FormKeyUp(vkReturn);
    form.FormKeyDown(vkSpace);  // Space: the ball flies
    form.FormKeyUp(vkSpace);
    platform.lines.clear();
    platform.lines.reserve(1 << 16);
  }
};

// The ball crosses the open lower field, over the board's emblem (so the
// frame also repairs the emblem); the tick moves everything and draws one
// frame, with no brick hit.
void BM_TickWithoutHit(benchmark::State& state) {
  Game g;
  TForm1& f = g.form;
  f.NetSeconds = 25;  // the ball can never be lost
  for (auto _ : state) {
    f.BallX = 100;
    f.BallY = 130;
    f.BallDirX = dirRight;
    f.BallDirY = dirDown;
    g.platform.lines.clear();
    f.Timer1Timer();
  }
}
BENCHMARK(BM_TickWithoutHit);

// The ball strikes a brick of board 1 from below: the brick changes, the
// panel and the whole grid are redrawn.
void BM_TickWithBrickHit(benchmark::State& state) {
  Game g;
  TForm1& f = g.form;
  for (int r = 4; r <= 8; ++r) f.Board.Cells[CellIndex(5, r)] = 0;  // a clear way up column 5
  long hits = 0;
  for (auto _ : state) {
    f.Board.Cells[CellIndex(5, 4)] = 3;  // spans y 33..42
    f.BallX = 85;
    f.BallY = 47;
    f.BallStep = 5;
    f.BallDirX = dirRight;
    f.BallDirY = dirUp;
    g.platform.lines.clear();
    f.Timer1Timer();
    hits += f.Board.Cells[CellIndex(5, 4)] == 2;
  }
  // 1 when every tick measured was a hit.
  state.counters["hit"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickWithBrickHit);

}  // namespace
}  // namespace qeb
