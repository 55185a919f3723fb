// The real player on SDL's audio, with the disk driver: what the device is
// handed ends up in a file, sample for sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/form.h"
#include "platform/virtual_keys.h"
#include "sound/mpeg_decoder.h"
#include "sound/out_data.h"
#include "sound/segments.h"
#include "sound/wave_file.h"
#include "tests/unit/sound_test_support.h"
#include "tests/unit/test_support.h"

namespace qeb::test {
namespace {

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class SoundDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out_file.c_str(), 1);
    // The device takes a buffer of 11.6 ms every 6 ms, about twice the pace
    // of a sound card, so a busy machine still finishes each sound within
    // the waits below (which are sized for real time).
    ::setenv("SDL_DISKAUDIODELAY", "6", 1);
    WriteBytes(clip_file, Chirp());
    player.FileName = clip_file;
  }
  static const std::vector<unsigned char>& Chirp() {
    static const std::vector<unsigned char> clip = ChirpClip();
    return clip;
  }
  static const std::vector<std::int16_t>& Pcm() {
    static const TDecodedSound sound = DecodeMpegAudio(ParseWaveClip(Chirp()).Data);
    return sound.Samples;
  }
  // The decoded samples sound n spans.
  static std::pair<std::size_t, std::size_t> Span(int n) {
    const TWaveClip clip = ParseWaveClip(Chirp());
    return {SampleAt(clip, 576, kSoundSegments[n].Start),
            SampleAt(clip, 576, kSoundSegments[n].End)};
  }
  void Play(int n) {
    player.StartPos = kSoundSegments[n].Start;
    player.EndPos = kSoundSegments[n].End;
    player.Play();
  }
  std::vector<std::int16_t> Output() { return ReadSamples(out_file); }
  static bool Silent(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    return std::all_of(s.begin() + from, s.begin() + to, [](std::int16_t x) { return x == 0; });
  }

  TempDir dir;
  std::string clip_file = dir / "clip.wav";
  std::string out_file = dir / "device.raw";
  SdlAudioPlatform platform{dir.path()};
  TMediaPlayer player{platform};
};

TEST_F(SoundDevice, BoardStartPlaysItsWholeStretchThenSilence) {
  player.Open();
  Play(kSoundBoardStart);
  Wait(3300 - 336 + 250);
  player.Close();
  const std::vector<std::int16_t> out = Output();
  const auto [from, to] = Span(kSoundBoardStart);
  const auto at = FindStretch(out, Pcm(), from, to);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(MatchLength(out, *at, Pcm(), from, to), to - from) << "played in full";
  EXPECT_TRUE(Silent(out, 0, *at));
  EXPECT_TRUE(Silent(out, *at + (to - from), out.size()));
}

TEST_F(SoundDevice, ASecondPlayCutsTheFirstOffAtOnce) {
  player.Open();
  Play(kSoundBoardStart);
  Wait(300);
  Play(kSoundBrickHit);
  Wait(400);
  player.Close();
  const std::vector<std::int16_t> out = Output();
  const auto [from4, to4] = Span(kSoundBoardStart);
  const auto [from3, to3] = Span(kSoundBrickHit);
  const auto at4 = FindStretch(out, Pcm(), from4, to4);
  const auto at3 = FindStretch(out, Pcm(), from3, to3);
  ASSERT_TRUE(at4 && at3);
  ASSERT_GT(*at3, *at4);
  // Sound 4 runs unbroken up to where sound 3 begins, and no further.
  const std::size_t played4 = *at3 - *at4;
  EXPECT_GE(MatchLength(out, *at4, Pcm(), from4, to4), played4);
  EXPECT_LT(played4, (to4 - from4) / 2);
  EXPECT_EQ(MatchLength(out, *at3, Pcm(), from3, to3), to3 - from3);
  EXPECT_TRUE(Silent(out, *at3 + (to3 - from3), out.size()));
}

TEST_F(SoundDevice, GameOverRightAfterLifeLostLeavesOnlyTheGameOver) {
  player.Open();
  Wait(50);  // the device is already running when the life is lost
  Play(kSoundLifeLost);
  Play(kSoundGameOver);
  Wait(8242 - 3900 + 250);
  player.Close();
  const std::vector<std::int16_t> out = Output();
  const auto [from, to] = Span(kSoundGameOver);
  const auto at = FindStretch(out, Pcm(), from, to);
  ASSERT_TRUE(at.has_value());
  EXPECT_TRUE(Silent(out, 0, *at)) << "nothing of sound 5 before sound 6";
  EXPECT_EQ(MatchLength(out, *at, Pcm(), from, to), to - from);
  EXPECT_TRUE(Silent(out, *at + (to - from), out.size()));
}

// A quiet device stops taking buffers, and the next sound goes out in the
// first buffer after its request. Two bounces half a second apart: between
// them the device wrote only the few buffers of silence it plays before it
// sleeps, not half a second of it.
TEST_F(SoundDevice, QuietDeviceSleepsAndTheNextSoundWakesIt) {
  // The disk driver writes through a stdio buffer of 4 KiB; a device that
  // kept running would write three times that in the 200 ms looked at.
  auto bytes_written = [this] { return std::filesystem::file_size(out_file); };
  player.Open();
  Play(kSoundBounce);
  Wait(300);
  const auto asleep = bytes_written();
  Wait(200);
  EXPECT_LT(bytes_written() - asleep, 4096u) << "silence still written";
  Play(kSoundBounce);
  Wait(300);
  player.Close();
  const std::vector<std::int16_t> out = Output();
  const auto [from, to] = Span(kSoundBounce);
  const auto first = FindStretch(out, Pcm(), from, to);
  ASSERT_TRUE(first.has_value());
  const std::size_t end1 = *first + (to - from);
  const auto second = FindStretch(std::vector<std::int16_t>(out.begin() + end1, out.end()), Pcm(), from, to);
  ASSERT_TRUE(second.has_value());
  EXPECT_LE(*second, 9u * kSdlAudioBufferSamples) << "silence between the sounds";
  EXPECT_EQ(MatchLength(out, end1 + *second, Pcm(), from, to), to - from);
  EXPECT_TRUE(Silent(out, end1, end1 + *second));
  EXPECT_TRUE(Silent(out, end1 + *second + (to - from), out.size()));
}

// Through the game: a board start, then S on the game page. The tune
// already playing ends by itself; nothing after it is heard.
TEST_F(SoundDevice, AfterSoundIsSwitchedOffNoFurtherSoundPlays) {
  TForm1 form(platform);
  // The game's own clip is checked elsewhere; the chirp makes every
  // stretch recognisable.
  form.MMP.Close();
  form.MMP.FileName = clip_file;
  form.MMP.Open();
  ASSERT_TRUE(form.SoundOn);
  form.ZZasClick();
  Wait(200);
  form.FormKeyDown(vkS);
  ASSERT_FALSE(form.SoundOn);
  for (std::uint8_t n : {kSoundBounce, kSoundBrickHit, kSoundLifeLost, kSoundGameOver}) form.PlaySound(n);
  Wait(3300 - 336);
  form.Close();
  const std::vector<std::int16_t> out = Output();
  const auto [from, to] = Span(kSoundBoardStart);
  const auto at = FindStretch(out, Pcm(), from, to);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(MatchLength(out, *at, Pcm(), from, to), to - from) << "the tune plays to its end";
  EXPECT_TRUE(Silent(out, *at + (to - from), out.size()));
  EXPECT_EQ(std::count(platform.lines.begin(), platform.lines.end(), "sound 4"), 1);
}

// The game's own clip through the whole start-up: a new game begins with
// the board-start tune, heard for its length.
TEST_F(SoundDevice, TheGamesClipPlaysTheBoardStartTune) {
  TForm1 form(platform);
  ASSERT_TRUE(form.MMP.IsOpen()) << (platform.lines.empty() ? "" : platform.lines.front());
  form.ZZasClick();
  Wait(3300 - 336 + 250);
  form.Close();
  const std::vector<std::int16_t> out = Output();
  const TWaveClip clip = ParseWaveClip(OutData());
  const std::vector<std::int16_t> pcm = DecodeMpegAudio(clip.Data).Samples;
  const std::size_t from = SampleAt(clip, 576, 336), to = std::min(SampleAt(clip, 576, 3300), pcm.size());
  const auto at = FindStretch(out, pcm, from, to);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(MatchLength(out, *at, pcm, from, to), to - from);
  // A tune, not a click: well over a second of it is sound.
  std::size_t loud = 0;
  for (std::size_t i = from; i < to; ++i) loud += std::abs(pcm[i]) > 300;
  EXPECT_GT(loud, 22050u);
}

}  // namespace
}  // namespace qeb::test
