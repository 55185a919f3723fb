// The real player on SDL's audio, with the disk driver: what the device is
// handed ends up in a file, sample for sample.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/form.h"
#include "app/virtual_keys.h"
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
  static constexpr std::size_t kFade = kSdlFadeSamples;
  // The voice's last samples, from out[at] on, are want[from...] fading
  // linearly to silence (to within rounding): the kFade - 1 samples before
  // it would reach 0.
  static ::testing::AssertionResult FadesOut(const std::vector<std::int16_t>& out, std::size_t at,
                                             const std::vector<std::int16_t>& want, std::size_t from) {
    if (at + kFade - 1 > out.size()) return ::testing::AssertionFailure() << "the output ends in the fade";
    for (std::size_t k = 0; k + 1 < kFade; ++k) {
      const double gain = static_cast<double>(kFade - 1 - k) / kFade;
      if (std::abs(out[at + k] - want[from + k] * gain) > 1.0) {
        return ::testing::AssertionFailure() << "sample " << k << " of the fade is " << out[at + k] << ", not "
                                             << want[from + k] << " x " << gain;
      }
    }
    return ::testing::AssertionSuccess();
  }
  // A stretch [from, to) played whole from out[at]: exactly as it is up to
  // its last kFade samples, which fade out; silence from there to the end.
  static void ExpectPlayedToItsEnd(const std::vector<std::int16_t>& out, std::size_t at, std::size_t from,
                                   std::size_t to, const std::vector<std::int16_t>& pcm = Pcm()) {
    EXPECT_EQ(MatchLength(out, at, pcm, from, to - kFade + 1), to - from - kFade + 1) << "played in full";
    EXPECT_TRUE(FadesOut(out, at + (to - from) - kFade + 1, pcm, to - kFade + 1));
    EXPECT_TRUE(Silent(out, at + (to - from), out.size()));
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
  EXPECT_TRUE(Silent(out, 0, *at));
  ExpectPlayedToItsEnd(out, *at, from, to);
}

TEST_F(SoundDevice, ASecondPlayCutsTheFirstOffWithinTwoMilliseconds) {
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
  ASSERT_GT(*at3, *at4 + kFade);
  // Sound 4 runs unbroken, then fades out over the samples right before
  // sound 3 begins; no further.
  const std::size_t played4 = *at3 - *at4;
  EXPECT_EQ(MatchLength(out, *at4, Pcm(), from4, to4), played4 - kFade + 1);
  EXPECT_TRUE(FadesOut(out, *at3 - kFade + 1, Pcm(), from4 + played4 - kFade + 1));
  EXPECT_LT(played4, (to4 - from4) / 2);
  ExpectPlayedToItsEnd(out, *at3, from3, to3);
}

TEST_F(SoundDevice, GameOverRightAfterLifeLostLeavesOnlyTheGameOver) {
  player.Open();
  Wait(50);  // the device is already running when the life is lost
  {
    // One tick of the game plays both, and the desktop runs each tick as
    // one handler for the sound: the device, whenever it wakes, is handed
    // only the game over.
    SdlSoundHandler tick;
    Play(kSoundLifeLost);
    Play(kSoundGameOver);
  }
  Wait(8242 - 3900 + 250);
  player.Close();
  const std::vector<std::int16_t> out = Output();
  const auto [from, to] = Span(kSoundGameOver);
  const auto at = FindStretch(out, Pcm(), from, to);
  ASSERT_TRUE(at.has_value());
  EXPECT_TRUE(Silent(out, 0, *at)) << "nothing of sound 5 before sound 6";
  // Sound 6 ends with the clip, so its stretch is as long as the decoded
  // sound: all of it plays, fading out at the end like any other.
  ExpectPlayedToItsEnd(out, *at, from, std::min(to, Pcm().size()));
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
  EXPECT_TRUE(Silent(out, end1, end1 + *second));
  ExpectPlayedToItsEnd(out, end1 + *second, from, to);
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
  // The tune plays to its end; nothing follows.
  ExpectPlayedToItsEnd(out, *at, from, to);
  EXPECT_EQ(std::count(platform.lines.begin(), platform.lines.end(), "sound 4"), 1);
}

// Every way a voice stops: a stretch that ends inside the clip, a new play
// over one that sounds, a stop. None of them steps to silence: apart from
// where a sound begins, no step from one sample to the next in all the
// device played is larger than the largest within the stretches themselves
// (the rising chirp makes that the step at the highest pitch played). A
// stretch cut off in mid-wave would step from its sample there to 0.
TEST_F(SoundDevice, NoStepAboveTheSoundsOwnWhenVoicesEndOrAreCut) {
  player.Open();
  Play(4);
  Wait(300);
  Play(3);  // cuts 4 off
  Wait(250);  // 3 ends
  Play(1);
  Wait(200);  // 1 ends
  Play(5);
  Wait(100);
  Play(4);  // cuts 5 off
  Wait(100);
  player.Close();  // stops 4
  const std::vector<std::int16_t> out = Output();

  // The largest step inside the stretches, and where each of them begins:
  // the step into a sound's first sample is its own onset.
  int own = 0;
  std::vector<bool> onset(out.size(), false);
  for (int n : {1, 3, 4, 5}) {
    const auto [from, to] = Span(n);
    for (std::size_t i = from + 1; i < to; ++i) own = std::max(own, std::abs(Pcm()[i] - Pcm()[i - 1]));
    int begun = 0;
    for (std::size_t p = 0; p + 64 <= out.size(); ++p) {
      if (std::memcmp(out.data() + p, Pcm().data() + from, 64 * sizeof(std::int16_t)) == 0) {
        onset[p] = true;
        ++begun;
      }
    }
    EXPECT_EQ(begun, n == 4 ? 2 : 1) << "plays of sound " << n;
  }
  int steepest = 0;
  std::size_t at = 0;
  for (std::size_t i = 1; i < out.size(); ++i) {
    if (!onset[i] && std::abs(out[i] - out[i - 1]) > steepest) steepest = std::abs(out[i] - out[i - 1]), at = i;
  }
  EXPECT_LE(steepest, own) << "a step from " << out[at - 1] << " to " << out[at] << " at sample " << at;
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
  ExpectPlayedToItsEnd(out, *at, from, to, pcm);
  // A tune, not a click: well over a second of it is sound.
  std::size_t loud = 0;
  for (std::size_t i = from; i < to; ++i) loud += std::abs(pcm[i]) > 300;
  EXPECT_GT(loud, 22050u);
}

}  // namespace
}  // namespace qeb::test
