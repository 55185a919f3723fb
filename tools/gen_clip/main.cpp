// gen_clip --out FILE [--decoded FILE] [--synth FILE]
// Writes the game's sound clip. With --decoded it also writes what the
// decoder makes of it as a plain 16-bit wave file, to listen to and measure;
// with --synth, the synthesiser's own output before encoding.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "tools/gen_clip/clip.h"
#include "tools/gen_clip/mp3.h"
#include "tools/gen_clip/synth.h"

namespace {

// Closing before the check matters: the stream may still hold bytes, and an error in writing them
// out shows only after the close. A failed open ends in the same throw.
void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) throw qeb::clip::ClipError("cannot write " + name);
}

// Builds a 44-byte header and the samples after it; put emits the low byte first, whatever the
// host's own order.
std::vector<std::uint8_t> PlainWave(const std::vector<std::int16_t>& pcm) {
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto id = [&](const char* s) { put(static_cast<std::uint32_t>(s[0] | s[1] << 8 | s[2] << 16 | s[3] << 24), 4); };
  const auto data = static_cast<std::uint32_t>(pcm.size() * 2);
  // The RIFF size leaves out its own 8 bytes, hence 36 + data: 182592 decoded samples give 365184
  // data bytes and a size of 365220.
  id("RIFF"); put(36 + data, 4); id("WAVE");
  id("fmt "); put(16, 4); put(1, 2); put(1, 2); put(qeb::clip::kSampleRate, 4);
  put(qeb::clip::kSampleRate * 2, 4); put(2, 2); put(16, 2);
  id("data"); put(data, 4);
  for (std::int16_t s : pcm) put(static_cast<std::uint16_t>(s), 2);
  return out;
}

int Usage() {
  std::fprintf(stderr, "usage: gen_clip --out FILE [--decoded FILE] [--synth FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, decoded, synth;
  for (int i = 1; i < argc; ++i) {
    // An option given last, without a value, fails all three tests and ends in the usage text; a
    // repeated option keeps its last value.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--decoded") == 0 && i + 1 < argc) {
      decoded = argv[++i];
    } else if (std::strcmp(argv[i], "--synth") == 0 && i + 1 < argc) {
      synth = argv[++i];
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  try {
    // Building comes before any writing, so when it throws, an existing output file is left as it
    // was.
    const qeb::clip::Clip clip = qeb::clip::BuildClip();
    WriteFile(out, clip.wave);
    if (!decoded.empty()) WriteFile(decoded, PlainWave(clip.decoded));
    if (!synth.empty()) {
      // These samples carry no codec delay: 0 ms is sample 0 here, but sample 1393 in the decoded
      // file.
      const std::vector<float> sounds = qeb::clip::SynthesiseSounds();
      std::vector<std::int16_t> pcm(sounds.size());
      for (std::size_t i = 0; i < sounds.size(); ++i) {
        // Overlapping tones add up and can pass full scale; clamped first, 1.5 becomes 32767
        // rather than a value too large for 16 bits.
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(sounds[i], -1.0f, 1.0f) * 32767.0f));
      }
      WriteFile(synth, PlainWave(pcm));
    }
    std::fprintf(stderr, "gen_clip: %zu bytes, %zu frames, codec delay measured %d, padded to %d\n",
                 clip.wave.size(), qeb::clip::kFrames, clip.delay, qeb::clip::kCodecDelay);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_clip: %s\n", e.what());
    return 1;
  }
  return 0;
}
