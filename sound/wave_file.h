#pragma once
// The wave file that carries the game's sound: a RIFF "WAVE" file whose
// sound data is MPEG Layer-3. Reading it needs no device, so it is checked
// here on its own, before anything is decoded.
#include <cstddef>
#include <cstdint>
#include <span>

namespace qeb {

struct TWaveClip {
  std::uint16_t FormatTag = 0;       // 0x0055, MPEG Layer-3
  std::uint16_t Channels = 0;
  std::uint32_t SamplesPerSec = 0;
  std::uint32_t AvgBytesPerSec = 0;  // the wave device's clock for positions
  std::uint16_t BlockSize = 0;       // bytes of one MPEG frame
  std::uint16_t FramesPerBlock = 0;
  std::uint16_t CodecDelay = 0;      // samples before the first audible one
  std::span<const unsigned char> Data;  // the sound data, inside the file's bytes
};

// Reads the header of a wave file holding MPEG Layer-3 sound. Throws
// EMCIDeviceError, with a text that says what is wrong, for a file that is
// not RIFF/WAVE, whose sound is not MPEG Layer-3, that lacks its format or
// data chunk or is cut short.
TWaveClip ParseWaveClip(std::span<const unsigned char> file);

// The decoded sample at which position t (milliseconds) starts. The wave
// device measured positions through the average byte rate: t ms is byte
// 3t of the data at 3000 bytes a second, so block byte/BlockSize, each
// frame samples_per_frame samples of the decoder's output, all after the
// codec delay.
std::size_t SampleAt(const TWaveClip& clip, int samples_per_frame, int t);

}  // namespace qeb
