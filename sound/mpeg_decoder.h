#pragma once
// Decodes MPEG audio held in memory to mono 16-bit sound at 22050 Hz.
#include <cstdint>
#include <span>
#include <vector>

namespace qeb {

constexpr int kSoundRate = 22050;

struct TDecodedSound {
  std::vector<std::int16_t> Samples;
  int SamplesPerFrame = 0;  // output samples of one MPEG frame
};

// Decodes every frame from the first, gapless decoding off: the output keeps
// the decoder's own delay, which the clip's codec delay counts in. Throws
// EMCIDeviceError when the decoder cannot be had or finds no sound.
TDecodedSound DecodeMpegAudio(std::span<const unsigned char> data);

}  // namespace qeb
