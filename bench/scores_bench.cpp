// The score file: encoding and decoding a full table, and a whole save
// (new file, flush, rename) into a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "scores/score_file.h"

namespace {

// Fills places 1 to 7 and leaves index 0 alone. Values fall from 99000 to 93000 and levels from 20
// to 14, so the table is already in descending order.
qeb::ScoreFileData FullTable() {
  qeb::ScoreFileData d;
  d.Count = 7;
  for (int i = 1; i <= 7; ++i) {
    d.Values[i] = 100000 - 1000 * i;
    d.Levels[i] = static_cast<std::uint8_t>(21 - i);
    d.Names[i] = "Player " + std::to_string(i);
  }
  d.SoundOn = true;
  d.StoredWord = 0xCAFEF00D;
  return d;
}

void BM_EncodeFullTable(benchmark::State& state) {
  const qeb::ScoreFileData d = FullTable();
  const qeb::ScoreHeader header{1, 2, 3, 4, 5, 6};
  for (auto _ : state) benchmark::DoNotOptimize(qeb::EncodeScoreFile(d, header));
}
BENCHMARK(BM_EncodeFullTable);

void BM_DecodeFullTable(benchmark::State& state) {
  // Encoded once, outside the timed loop, so that only decoding is measured.
  const auto bytes = qeb::EncodeScoreFile(FullTable(), {1, 2, 3, 4, 5, 6});
  for (auto _ : state) {
    // A fresh record each round keeps one decode from starting with the names of the last;
    // building it is timed too.
    qeb::ScoreFileData d;
    benchmark::DoNotOptimize(qeb::DecodeScoreFile(bytes, d));
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DecodeFullTable);

void BM_SaveScores(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "qeb-bench-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so dir holds the real folder name from here on.
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    // This inner scope destroys the form and then the platform before their folder is removed.
    qeb::HeadlessPlatform platform(dir);
    qeb::TForm1 form(platform);
    const qeb::ScoreFileData d = FullTable();
    form.ScoreCount = d.Count;
    form.ScoreValues = d.Values;
    form.ScoreLevels = d.Levels;
    form.ScoreNames = d.Names;
    for (auto _ : state) form.SaveScores();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveScores)->Unit(benchmark::kMicrosecond);

}  // namespace
