// StartLevel as the game runs it: sound request, playfield cleared, board
// copied, emblem, level markers, status panel and the whole board drawn.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "tests/unit/temp_dir.h"

namespace {


// Board 1 (the first board of every game) and board 8 (the fullest: all 88
// cells hold bricks, so DrawBricks draws every one).
void BM_StartLevel(benchmark::State& state) {
  qeb::test::TempDir dir;
  qeb::HeadlessPlatform platform(dir.path());
  qeb::TForm1 form(platform);
  form.Dispatch([&] { form.ZZasClick(); });
  const auto level = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    platform.lines.clear();
    form.Board.Level = level;
    form.StartLevel();
    benchmark::DoNotOptimize(form.Pad.Picture.Pixels().data());
  }
  form.Close();
}
BENCHMARK(BM_StartLevel)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
