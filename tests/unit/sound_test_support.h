#pragma once
// Shared by the sound tests: a wave file of MPEG Layer-3 sound built with
// LAME from a known signal, in the layout of the game's clip; helpers to
// find a played stretch in what a device wrote; a device that records what
// it is asked to play.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "frontends/desktop/audio.h"

namespace qeb::test {

inline void Put16(std::vector<unsigned char>& v, std::uint32_t x) {
  v.push_back(static_cast<unsigned char>(x));
  v.push_back(static_cast<unsigned char>(x >> 8));
}
inline void Put32(std::vector<unsigned char>& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// Byte by byte: GCC 12 misreads a four-byte range insert here at -O2.
inline void PutId(std::vector<unsigned char>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(id[i]));
}

// 24 kbit/s mono MPEG-2 Layer III at 22050 Hz of the given samples.
inline std::vector<unsigned char> EncodeMp3(const std::vector<std::int16_t>& pcm, int* delay) {
  lame_global_flags* gf = lame_init();
  lame_set_num_channels(gf, 1);
  lame_set_in_samplerate(gf, 22050);
  lame_set_out_samplerate(gf, 22050);
  lame_set_mode(gf, MONO);
  lame_set_VBR(gf, vbr_off);
  lame_set_brate(gf, 24);
  lame_set_bWriteVbrTag(gf, 0);
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) throw std::runtime_error("lame_init_params failed");
  std::vector<unsigned char> out(pcm.size() + pcm.size() / 4 + 7200 + 16384);
  std::vector<short> in(pcm.begin(), pcm.end());
  int n = lame_encode_buffer(gf, in.data(), in.data(), static_cast<int>(in.size()), out.data(),
                             static_cast<int>(out.size()));
  if (n < 0) throw std::runtime_error("lame_encode_buffer failed");
  int m = lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
  if (m < 0) throw std::runtime_error("lame_encode_flush failed");
  // The decoder (libmpg123) adds 529 samples of its own to the encoder's.
  if (delay) *delay = lame_get_encoder_delay(gf) + 529;
  lame_close(gf);
  out.resize(static_cast<std::size_t>(n + m));
  return out;
}

struct WaveFields {
  std::uint16_t format_tag = 0x0055;
  std::uint32_t avg_bytes = 3000;
  std::uint16_t block = 78;
  std::uint16_t delay = 1393;
};

// A wave file in the game clip's layout around the given MPEG data.
inline std::vector<unsigned char> WrapWave(std::span<const unsigned char> data, const WaveFields& w) {
  std::vector<unsigned char> v;
  PutId(v, "RIFF");
  Put32(v, static_cast<std::uint32_t>(62 + data.size()));
  PutId(v, "WAVE");
  PutId(v, "fmt ");
  Put32(v, 30);
  Put16(v, w.format_tag);
  Put16(v, 1);
  Put32(v, 22050);
  Put32(v, w.avg_bytes);
  Put16(v, 1);
  Put16(v, 0);
  Put16(v, 12);
  Put16(v, 1);
  Put32(v, 2);
  Put16(v, w.block);
  Put16(v, 1);
  Put16(v, w.delay);
  PutId(v, "fact");
  Put32(v, 4);
  Put32(v, 182364);
  PutId(v, "data");
  Put32(v, static_cast<std::uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

// A clip of 8.4 s whose sound is a rising chirp: never silent, and no two
// stretches of it alike, so a played stretch can be found by its samples.
inline std::vector<unsigned char> ChirpClip() {
  const int n = 22050 * 84 / 10;
  std::vector<std::int16_t> pcm(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double f = 200.0 + 1800.0 * i / n;
    phase += 2 * M_PI * f / 22050.0;
    pcm[i] = static_cast<std::int16_t>(9000 * std::sin(phase));
  }
  int delay = 0;
  const std::vector<unsigned char> mp3 = EncodeMp3(pcm, &delay);
  return WrapWave(mp3, {.delay = static_cast<std::uint16_t>(delay)});
}

inline void WriteBytes(const std::string& name, std::span<const unsigned char> bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

inline std::vector<unsigned char> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::int16_t> ReadSamples(const std::string& name) {
  const std::vector<unsigned char> b = ReadBytes(name);
  std::vector<std::int16_t> s(b.size() / 2);
  std::memcpy(s.data(), b.data(), s.size() * 2);
  return s;
}

// Where in out the stretch want[from, to) begins, found by the first 64
// samples of the stretch that are not all silent; nullopt if it never does.
inline std::optional<std::size_t> FindStretch(const std::vector<std::int16_t>& out,
                                              const std::vector<std::int16_t>& want,
                                              std::size_t from, std::size_t to) {
  constexpr std::size_t kKey = 64;
  std::size_t lead = 0;
  while (from + lead + kKey <= to && std::all_of(want.begin() + from + lead,
                                                 want.begin() + from + lead + kKey,
                                                 [](std::int16_t s) { return s == 0; })) {
    lead += kKey;
  }
  if (from + lead + kKey > to) return std::nullopt;
  const std::int16_t* key = want.data() + from + lead;
  for (std::size_t p = lead; p + kKey <= out.size(); ++p) {
    if (std::memcmp(out.data() + p, key, kKey * 2) == 0) return p - lead;
  }
  return std::nullopt;
}

// How many samples from at match want[from...] one for one.
inline std::size_t MatchLength(const std::vector<std::int16_t>& out, std::size_t at,
                               const std::vector<std::int16_t>& want, std::size_t from, std::size_t to) {
  std::size_t k = 0;
  while (at + k < out.size() && from + k < to && out[at + k] == want[from + k]) ++k;
  return k;
}

struct Recorded {
  std::vector<std::string> calls;  // "play", "stop", "gone"
  const std::int16_t* samples = nullptr;
  std::size_t count = 0;
  int rate = 0;
  bool refuse = false;
};

class RecordingAudio : public AudioOut {
 public:
  explicit RecordingAudio(Recorded& r) : r_(r) {}
  ~RecordingAudio() override { r_.calls.push_back("gone"); }
  bool Play(const std::int16_t* samples, std::size_t count, int rate) override {
    r_.calls.push_back("play");
    r_.samples = samples;
    r_.count = count;
    r_.rate = rate;
    return !r_.refuse;
  }
  void Stop() override { r_.calls.push_back("stop"); }

 private:
  Recorded& r_;
};

class RecordingPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override {
    ++opens;
    if (!audio_failure.empty()) {
      error = audio_failure;
      return nullptr;
    }
    return std::make_unique<RecordingAudio>(rec);
  }
  Recorded rec;
  int opens = 0;
};

// The headless platform with SDL's real audio device.
class SdlAudioPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override { return MakeSdlAudioOut(error); }
};

}  // namespace qeb::test
