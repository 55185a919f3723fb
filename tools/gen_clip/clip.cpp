#include "tools/gen_clip/clip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/gen_clip/mp3.h"
#include "tools/gen_clip/synth.h"

namespace qeb::clip {

namespace {

// The encoder works at 16 kbit/s: its frames hold at most 40 bytes of main
// data, fewer than the 65 of a 78-byte frame, so the data always fits when it
// is moved into the larger frames.
constexpr int kEncodeKbps = 16;

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutId(std::vector<std::uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

std::vector<std::int16_t> ToPcm(const std::vector<float>& audio) {
  std::vector<std::int16_t> pcm(audio.size());
  for (std::size_t i = 0; i < audio.size(); ++i) {
    const double v = std::clamp(static_cast<double>(audio[i]), -1.0, 1.0);
    pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  return pcm;
}

}  // namespace

std::vector<std::uint8_t> MakeWave(const std::vector<std::uint8_t>& frames) {
  std::vector<std::uint8_t> out;
  out.reserve(kWaveHeaderBytes + frames.size());
  PutId(out, "RIFF");
  Put32(out, static_cast<std::uint32_t>(kWaveHeaderBytes - 8 + frames.size()));
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, 30);
  Put16(out, 0x0055);  // MPEG Layer-3
  Put16(out, 1);       // mono
  Put32(out, kSampleRate);
  Put32(out, 3000);    // 24 kbit/s
  Put16(out, 1);       // block align
  Put16(out, 0);       // bits per sample
  Put16(out, 12);      // the MPEG Layer-3 extension follows
  Put16(out, 1);       // id: MPEG
  Put32(out, 2);       // flags: padding off
  Put16(out, kFrameBytes);
  Put16(out, 1);       // frames per block
  Put16(out, kCodecDelay);
  PutId(out, "fact");
  Put32(out, 4);
  Put32(out, 182364);  // samples
  PutId(out, "data");
  Put32(out, static_cast<std::uint32_t>(frames.size()));
  out.insert(out.end(), frames.begin(), frames.end());
  return out;
}

int MeasureDelay(int kbps) {
  // A chirp from 300 Hz to 2.5 kHz under a Hann window: well inside what the
  // coder keeps at this rate, and with one sharp correlation peak.
  constexpr std::size_t kAt = 8000, kLength = 1024;
  std::vector<float> probe(kAt + kLength + 20 * kSamplesPerFrame, 0.0f);
  std::vector<double> chirp(kLength);
  double phase = 0.0;
  for (std::size_t n = 0; n < kLength; ++n) {
    const double x = static_cast<double>(n) / kLength;
    const double f = 300.0 + 2200.0 * x;
    phase += 2.0 * 3.14159265358979323846 * f / kSampleRate;
    chirp[n] = 0.5 * (1.0 - std::cos(2.0 * 3.14159265358979323846 * x)) * std::sin(phase);
    probe[kAt + n] = static_cast<float>(0.5 * chirp[n]);
  }
  const std::vector<std::int16_t> decoded = DecodeMp3(EncodeMp3(ToPcm(probe), kbps));
  double best = -1e300;
  int best_delay = -1;
  for (int d = 0; d < 4 * kSamplesPerFrame; ++d) {
    double c = 0.0;
    for (std::size_t n = 0; n < kLength && kAt + d + n < decoded.size(); ++n) {
      c += chirp[n] * decoded[kAt + d + n];
    }
    if (c > best) {
      best = c;
      best_delay = d;
    }
  }
  if (best_delay < 0) throw ClipError("cannot measure the codec delay");
  return best_delay;
}

Clip BuildClip() {
  Clip clip;
  clip.delay = MeasureDelay(kEncodeKbps);
  if (clip.delay > kCodecDelay) {
    throw ClipError("the codec delay is " + std::to_string(clip.delay) + " samples, more than " +
                    std::to_string(kCodecDelay));
  }
  // Silence in front makes up the rest of the header's codec delay, so that
  // the clip's 0 ms decodes exactly at sample 1393. Silence behind gives the
  // encoder more than the frames that are kept; the rest is dropped.
  const std::vector<float> sounds = SynthesiseSounds();
  std::vector<float> input(static_cast<std::size_t>(kCodecDelay - clip.delay), 0.0f);
  input.insert(input.end(), sounds.begin(), sounds.end());
  input.resize(input.size() + 4 * kSamplesPerFrame, 0.0f);

  const std::vector<std::uint8_t> encoded = EncodeMp3(ToPcm(input), kEncodeKbps);
  const std::vector<FrameSpan> spans = SplitFrames(encoded);
  if (spans.size() < kFrames) throw ClipError("the encoder gave too few frames");
  const std::vector<std::uint8_t> kept(encoded.begin(),
                                       encoded.begin() + static_cast<std::ptrdiff_t>(spans[kFrames - 1].offset +
                                                                                     spans[kFrames - 1].size));
  const std::vector<std::uint8_t> frames = RepackTo24k(encoded, kFrames);

  // The repacked frames must sound exactly like the encoder's own.
  clip.decoded = DecodeMp3(frames);
  if (clip.decoded != DecodeMp3(kept)) throw ClipError("the repacked frames decode differently");
  if (clip.decoded.size() != kFrames * kSamplesPerFrame) {
    throw ClipError("decoded " + std::to_string(clip.decoded.size()) + " samples");
  }
  clip.wave = MakeWave(frames);
  return clip;
}

}  // namespace qeb::clip
