// The clip's wave header, the time base that turns milliseconds into
// samples, and the decoder.
#include <gtest/gtest.h>

#include "sound/media_player.h"
#include "sound/mpeg_decoder.h"
#include "sound/out_data.h"
#include "sound/wave_file.h"
#include "tests/unit/sound_test_support.h"

namespace qeb::test {
namespace {

// A header in the clip's layout around 24726 bytes of (silent) data.
std::vector<unsigned char> ClipLayout() {
  return WrapWave(std::vector<unsigned char>(24726, 0), {});
}

TEST(SoundWaveClip, ReadsTheFieldsOfTheClipLayout) {
  const std::vector<unsigned char> file = ClipLayout();
  const TWaveClip clip = ParseWaveClip(file);
  EXPECT_EQ(clip.FormatTag, 0x0055);
  EXPECT_EQ(clip.Channels, 1);
  EXPECT_EQ(clip.SamplesPerSec, 22050u);
  EXPECT_EQ(clip.AvgBytesPerSec, 3000u);
  EXPECT_EQ(clip.BlockSize, 78);
  EXPECT_EQ(clip.FramesPerBlock, 1);
  EXPECT_EQ(clip.CodecDelay, 1393);
  EXPECT_EQ(clip.Data.data(), file.data() + 70);
  EXPECT_EQ(clip.Data.size(), 24726u);
}

TEST(SoundWaveClip, RefusesWhatIsNotMpegLayer3InWave) {
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> spoil;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"empty file", [](auto& f) { f.clear(); }, "not a RIFF WAVE file"},
      {"not RIFF", [](auto& f) { std::memcpy(f.data(), "RIFX", 4); }, "not a RIFF WAVE file"},
      {"not WAVE", [](auto& f) { std::memcpy(f.data() + 8, "AVI ", 4); }, "not a RIFF WAVE file"},
      {"PCM format tag", [](auto& f) { f[20] = 0x01; f[21] = 0; }, "format tag is 0x0001"},
      {"MPEG-1 layer 2 tag", [](auto& f) { f[20] = 0x50; }, "not MPEG Layer-3"},
      {"no format chunk", [](auto& f) { std::memcpy(f.data() + 12, "junk", 4); }, "no format chunk"},
      {"no data chunk", [](auto& f) { std::memcpy(f.data() + 62, "dat_", 4); }, "no data chunk"},
      {"data cut short", [](auto& f) { f.resize(f.size() - 1); }, "cut short"},
      {"RIFF claims more", [](auto& f) { f[4] += 2; }, "cut short"},
      {"header only", [](auto& f) { f.resize(40); }, "cut short"},
      {"no layer-3 extension", [](auto& f) { f[36] = 0; }, "no MPEG Layer-3 extension"},
      {"no byte rate", [](auto& f) { std::memset(f.data() + 28, 0, 4); }, "no byte rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> file = ClipLayout();
    c.spoil(file);
    try {
      ParseWaveClip(file);
      ADD_FAILURE() << "accepted";
    } catch (const EMCIDeviceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(SoundWaveClip, SkipsUnknownChunksAndPadding) {
  std::vector<unsigned char> file = ClipLayout();
  // An odd-sized "LIST" chunk, padded to even, between "fact" and "data".
  const unsigned char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  file.insert(file.begin() + 62, std::begin(list), std::end(list));
  file[4] += sizeof list;
  const TWaveClip clip = ParseWaveClip(file);
  EXPECT_EQ(clip.Data.size(), 24726u);
  EXPECT_EQ(clip.Data.data(), file.data() + 70 + sizeof list);
}

// t ms is byte 3t of the data, frame 3t/78, 576 samples a frame, after the
// codec delay of 1393: s(t) = 1393 + floor(t * 1728 / 78).
TEST(SoundWaveClip, TimeBaseOfTheSegmentBounds) {
  const std::vector<unsigned char> file = ClipLayout();
  const TWaveClip clip = ParseWaveClip(file);
  const std::pair<int, std::size_t> table[] = {
      {0, 1393},      {20, 1836},     {80, 3165},     {140, 4494},    {200, 5823},
      {336, 8836},    {3300, 74500},  {3900, 87793},  {8242, 183985},
  };
  for (const auto& [t, s] : table) EXPECT_EQ(SampleAt(clip, 576, t), s) << t << " ms";
}

TEST(SoundDecoder, DecodesEveryFrameWithTheDelayKept) {
  // 1 s of a tone: LAME's frames decode to 576 samples each, and the
  // output starts with the encoder's and decoder's delay, not trimmed.
  std::vector<std::int16_t> pcm(22050);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
  int delay = 0;
  const std::vector<unsigned char> mp3 = EncodeMp3(pcm, &delay);
  const TDecodedSound sound = DecodeMpegAudio(mp3);
  EXPECT_EQ(sound.SamplesPerFrame, 576);
  EXPECT_EQ(sound.Samples.size() % 576, 0u);
  EXPECT_GE(sound.Samples.size(), pcm.size() + delay);
  // Before the delay there is (nearly) nothing; after it the tone.
  int early = 0, late = 0;
  for (int i = 0; i < 400; ++i) early = std::max(early, std::abs(sound.Samples[i]));
  for (int i = delay + 200; i < delay + 600; ++i) late = std::max(late, std::abs(sound.Samples[i]));
  EXPECT_LT(early, 500);
  EXPECT_GT(late, 6000);
}

TEST(SoundDecoder, DataWithoutFramesIsAnError) {
  const std::vector<unsigned char> zeros(24726, 0);
  EXPECT_THROW(DecodeMpegAudio(zeros), EMCIDeviceError);
  EXPECT_THROW(DecodeMpegAudio({}), EMCIDeviceError);
}

// The game's own clip, as embedded: the layout the player relies on.
TEST(SoundEmbeddedClip, HasTheLayoutAndDecodesToItsLength) {
  const std::span<const unsigned char> clip = OutData();
  ASSERT_EQ(clip.size(), 24796u);
  const TWaveClip wave = ParseWaveClip(clip);
  EXPECT_EQ(wave.AvgBytesPerSec, 3000u);
  EXPECT_EQ(wave.BlockSize, 78);
  EXPECT_EQ(wave.CodecDelay, 1393);
  EXPECT_EQ(wave.Data.size(), 24726u);
  const TDecodedSound sound = DecodeMpegAudio(wave.Data);
  EXPECT_EQ(sound.SamplesPerFrame, 576);
  EXPECT_EQ(sound.Samples.size(), 317u * 576u);
}

}  // namespace
}  // namespace qeb::test
