/*
 * Walks the chunks of a RIFF file to collect the format fields and the sound data, then uses those
 * fields to turn milliseconds into decoded samples. ParseWaveClip stops at the first data chunk,
 * so the format must come before it. SampleAt needs a clip that ParseWaveClip has accepted, since
 * it divides by the block size found nonzero there.
 */
#include "sound/wave_file.h"

#include <cstdio>
#include <string>

#include "sound/media_player.h"

namespace qeb {
namespace {

std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const unsigned char* p) {
  // Each byte is widened before its shift: a top byte of 0x80 or more would overflow an int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Is(const unsigned char* p, const char (&id)[5]) {
  return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

[[noreturn]] void Refuse(const std::string& why) {
  throw EMCIDeviceError("The sound file cannot be played: " + why);
}

constexpr std::uint16_t kMpegLayer3 = 0x0055;

}  // namespace

TWaveClip ParseWaveClip(std::span<const unsigned char> file) {
  if (file.size() < 12 || !Is(file.data(), "RIFF") || !Is(file.data() + 8, "WAVE")) {
    Refuse("it is not a RIFF WAVE file");
  }
  // The RIFF size may claim less than the file holds (trailing bytes are
  // ignored) but never more.
  const std::uint64_t riff_end = 8 + static_cast<std::uint64_t>(U32(file.data() + 4));
  if (riff_end > file.size()) Refuse("the file is cut short");
  const std::size_t end = static_cast<std::size_t>(riff_end);

  TWaveClip clip;
  bool have_format = false, have_data = false;
  std::size_t pos = 12;
  while (pos + 8 <= end) {
    const unsigned char* chunk = file.data() + pos;
    const std::uint32_t size = U32(chunk + 4);
    const std::size_t body = pos + 8;
    // The loop condition keeps body within end, so this subtraction cannot wrap; body + size could
    // where size_t has 32 bits.
    if (size > end - body) Refuse("the file is cut short");
    const unsigned char* b = file.data() + body;
    if (Is(chunk, "fmt ")) {
      if (size < 16) Refuse("its format chunk is too short");
      clip.FormatTag = U16(b);
      if (clip.FormatTag != kMpegLayer3) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "0x%04X", clip.FormatTag);
        Refuse(std::string("its format tag is ") + tag + ", not MPEG Layer-3 (0x0055)");
      }
      clip.Channels = U16(b + 2);
      clip.SamplesPerSec = U32(b + 4);
      clip.AvgBytesPerSec = U32(b + 8);
      // Positions are reckoned through the MPEG Layer-3 extension (frame
      // size and codec delay); without it there is no time base.
      if (size < 30 || U16(b + 16) < 12) Refuse("its format has no MPEG Layer-3 extension");
      clip.BlockSize = U16(b + 24);
      clip.FramesPerBlock = U16(b + 26);
      clip.CodecDelay = U16(b + 28);
      if (clip.AvgBytesPerSec == 0 || clip.BlockSize == 0) {
        Refuse("its format gives no byte rate or frame size");
      }
      have_format = true;
    } else if (Is(chunk, "data")) {
      if (!have_format) Refuse("it has no format chunk before its data");
      // Only a view, so the bytes behind file must outlive the clip.
      clip.Data = file.subspan(body, size);
      have_data = true;
      break;
    }
    // Chunks are padded to an even size.
    pos = body + size + (size & 1);
  }
  if (!have_format) Refuse("it has no format chunk");
  if (!have_data) Refuse("it has no data chunk");
  return clip;
}

std::size_t SampleAt(const TWaveClip& clip, int samples_per_frame, int t) {
  if (t < 0) t = 0;
  // Zero frames per block counts as one; otherwise every position would collapse onto the codec
  // delay.
  const std::uint64_t frames_per_block = clip.FramesPerBlock ? clip.FramesPerBlock : 1;
  const std::uint64_t num = static_cast<std::uint64_t>(t) * clip.AvgBytesPerSec *
                            static_cast<std::uint64_t>(samples_per_frame) * frames_per_block;
  const std::uint64_t den = 1000ull * clip.BlockSize;
  // Dividing once, at the end, keeps the part of a block: at 3000 bytes a second, 78-byte blocks
  // of one frame and 576 samples a frame, 336 ms is 7443 samples past the delay, not the 6912 of
  // 12 whole blocks.
  return clip.CodecDelay + static_cast<std::size_t>(num / den);
}

}  // namespace qeb
