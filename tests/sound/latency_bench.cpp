// How quickly a sound reaches the audio device, and what opening the player
// and starting a play cost the game thread. Runs on SDL's disk driver, which
// paces its buffers like a sound card, so the figures need no hardware.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "sound/media_player.h"
#include "sound/out_data.h"
#include "tests/unit/sound_test_support.h"

namespace qeb::test {
namespace {

struct Setup {
  Setup() {
    char tmpl[] = "/tmp/qeb-sound-bench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    WriteBytes(dir + "/clip.wav", OutData());
  }
  ~Setup() {
    std::remove((dir + "/clip.wav").c_str());
    ::rmdir(dir.c_str());
  }
  std::string dir;
};

Setup& TheSetup() {
  static Setup s;
  return s;
}

// The player on the disk device, its stretch sound 1, the bounce.
struct BenchPlayer {
  explicit BenchPlayer(bool open) {
    player.FileName = TheSetup().dir + "/clip.wav";
    player.StartPos = 0;
    player.EndPos = 80;
    if (open) player.Open();
  }
  SdlAudioPlatform platform{TheSetup().dir};
  TMediaPlayer player{platform};
};

// From PlaySound's call of Play to the callback that hands the first sample
// of the sound to the device, for plays pause_ms() apart.
template <typename Pause>
void PlaysToFirstSample(benchmark::State& state, Pause pause_ms) {
  BenchPlayer b(true);
  TMediaPlayer& player = b.player;
  std::int64_t worst = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms()));
    player.Play();
    std::int64_t ns;
    while ((ns = SdlAudioLastStartLatencyNs()) < 0) std::this_thread::yield();
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    worst = std::max(worst, ns);
  }
  state.counters["worst_ms"] = static_cast<double>(worst) * 1e-6;
  state.counters["buffer_samples"] = SdlAudioBufferSamplesInUse();
  state.counters["buffer_ms"] = SdlAudioBufferSamplesInUse() * 1000.0 / 22050.0;
  player.Close();
}

// While the sound before still plays: each request at a random phase of the
// device's period.
void BM_PlayToFirstSampleAtTheDevice(benchmark::State& state) {
  PlaysToFirstSample(state, [] { return 1 + std::rand() % 7; });
}
BENCHMARK(BM_PlayToFirstSampleAtTheDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// On a device that has gone to sleep after the last sound (the usual case
// for a bounce): past the bounce's 80 ms and the silence after it, the
// request wakes the device, whatever its buffer.
void BM_PlayToFirstSampleOnASleepingDevice(benchmark::State& state) {
  PlaysToFirstSample(state, [] { return 200 + std::rand() % 30; });
}
BENCHMARK(BM_PlayToFirstSampleOnASleepingDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// What a bounce costs the game thread: the play call itself.
void BM_PlayCall(benchmark::State& state) {
  BenchPlayer b(true);
  TMediaPlayer& player = b.player;
  for (auto _ : state) player.Play();
  player.Close();
}
BENCHMARK(BM_PlayCall)->Unit(benchmark::kMicrosecond);

// Start-up's share: read, check and decode the clip, and open the device.
void BM_OpenPlayer(benchmark::State& state) {
  BenchPlayer b(false);
  TMediaPlayer& player = b.player;
  for (auto _ : state) {
    player.Open();
    player.Close();
  }
}
BENCHMARK(BM_OpenPlayer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qeb::test

BENCHMARK_MAIN();
