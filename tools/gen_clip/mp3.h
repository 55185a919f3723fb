#pragma once
// MPEG-2 Layer III at 22050 Hz, mono: encoding with LAME, decoding with
// libmpg123, and the repacking of a 16 kbit/s stream into frames of exactly
// 78 bytes that say 24 kbit/s and carry no padding byte.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qeb::clip {

inline constexpr int kSampleRate = 22050;
inline constexpr int kSamplesPerFrame = 576;  // one granule per MPEG-2 frame
inline constexpr int kFrameBytes = 78;        // 72 * 24000 / 22050, rounded down
inline constexpr int kHeaderBytes = 4;        // no CRC
inline constexpr int kSideInfoBytes = 9;      // MPEG-2, mono
inline constexpr int kMainDataBytes = kFrameBytes - kHeaderBytes - kSideInfoBytes;
inline constexpr int kMaxBackPointer = 255;   // main_data_begin is 8 bits here

class ClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One frame as it lies in a stream: where it starts and how long it is.
struct FrameSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The byte length of the MPEG-2/2.5 Layer III frame whose 4-byte header is at
// p, or 0 when p does not hold such a header.
std::size_t Mpeg2Layer3FrameSize(const std::uint8_t* p);

// Splits a stream of back-to-back frames; anything that is not a frame (a tag)
// ends the list.
std::vector<FrameSpan> SplitFrames(const std::vector<std::uint8_t>& stream);

// Encodes 16-bit mono PCM at 22050 Hz as constant-bit-rate MPEG-2 Layer III
// with no CRC and no tag frame. Deterministic for the same input.
std::vector<std::uint8_t> EncodeMp3(const std::vector<std::int16_t>& pcm, int kbps);

// Decodes a stream from its first frame with gapless decoding off, so the
// encoder's and the decoder's delays stay in the output. Throws ClipError when
// libmpg123 reports an error.
std::vector<std::int16_t> DecodeMp3(const std::vector<std::uint8_t>& stream);

// Moves the main data of the first `frames` frames of `stream`, bit for bit,
// into frames of kFrameBytes whose headers say 24 kbit/s with the padding bit
// clear, each frame's main_data_begin pointing back to where its data now
// starts. Spare bytes stay zero. Throws ClipError when the data cannot fit.
std::vector<std::uint8_t> RepackTo24k(const std::vector<std::uint8_t>& stream, std::size_t frames);

}  // namespace qeb::clip
