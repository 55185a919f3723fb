#pragma once
// The game's sound clip: the sounds, encoded, in their wave file.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qeb::clip {

inline constexpr std::size_t kFrames = 317;
inline constexpr int kCodecDelay = 1393;  // the first audible decoded sample
inline constexpr std::size_t kWaveHeaderBytes = 70;
inline constexpr std::size_t kDataBytes = kFrames * 78;

// The decoded sample at which the audio for t ms of the clip lies. The player
// turns milliseconds into bytes through the header's 3000 bytes a second, so a
// millisecond is 3 bytes, and 78 bytes are one frame of 576 samples.
constexpr std::size_t DecodedSample(int ms) {
  return kCodecDelay + static_cast<std::size_t>(ms) * 3 * 576 / 78;
}

// The RIFF/WAVE container of the clip around its MPEG frames.
std::vector<std::uint8_t> MakeWave(const std::vector<std::uint8_t>& frames);

// The encoder's and the decoder's delay together, in samples, found by
// encoding and decoding a short burst at a known place.
int MeasureDelay(int kbps);

struct Clip {
  std::vector<std::uint8_t> wave;      // the file, 24796 bytes
  std::vector<std::int16_t> decoded;   // what libmpg123 makes of its frames
  int delay = 0;                       // the measured codec delay
};

// Synthesises, encodes and wraps the clip; checks that the repacked frames
// decode to exactly the audio of the encoder's own.
Clip BuildClip();

}  // namespace qeb::clip
