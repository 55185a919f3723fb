#include "frontends/browser/mpeg_frames.h"

#include <cstdint>

namespace qeb {
namespace {

// Kilobits a second by version (MPEG 1 or the lower rates of 2 and 2.5),
// layer and the header's index; 0 is the free format, which has no length
// in its header and so ends the walk.
constexpr int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
constexpr int kRates[3] = {44100, 48000, 32000};

struct Header {
  std::size_t length = 0;  // 0: not a frame
  int samples = 0;
  int rate = 0;
};

Header Parse(const unsigned char* p) {
  const std::uint32_t h = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  if ((h >> 21) != 0x7FF) return {};
  const int version = (h >> 19) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = 4 - static_cast<int>((h >> 17) & 3);
  const int bitrate_index = (h >> 12) & 15;
  const int rate_index = (h >> 10) & 3;
  const int padding = (h >> 9) & 1;
  if (version == 1 || layer == 4 || rate_index == 3) return {};
  const bool mpeg1 = version == 3;
  const int kbps = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrate_index];
  if (kbps == 0) return {};
  const int rate = kRates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  Header f;
  f.rate = rate;
  if (layer == 1) {
    f.samples = 384;
    f.length = static_cast<std::size_t>((12 * kbps * 1000 / rate + padding) * 4);
  } else {
    f.samples = (layer == 3 && !mpeg1) ? 576 : 1152;
    f.length = static_cast<std::size_t>(f.samples / 8 * kbps * 1000 / rate + padding);
  }
  return f;
}

}  // namespace

MpegFrames CountMpegFrames(std::span<const unsigned char> data) {
  MpegFrames out;
  std::size_t pos = 0;
  while (data.size() - pos >= 4) {
    const Header f = Parse(data.data() + pos);
    if (f.length == 0) break;
    if (out.Count == 0) {
      out.SamplesPerFrame = f.samples;
      out.SampleRate = f.rate;
    }
    // A frame cut off by the end is not decoded at all.
    if (f.length > data.size() - pos) break;
    ++out.Count;
    pos += f.length;
  }
  return out;
}

}  // namespace qeb
