// The media player over a recording device, and the clip's temporary file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "app/errors.h"
#include "platform/posix/posix_files.h"
#include "sound/media_player.h"
#include "sound/mpeg_decoder.h"
#include "sound/out_data.h"
#include "sound/wave_file.h"
#include "tests/unit/sound_test_support.h"
#include "tests/unit/test_support.h"

namespace qeb::test {
namespace {

// Drives a media player against a recording device and writes the sound file to real temporary
// folders, checking samples, call order, file modes and error texts. The fixture writes a chirp
// clip to disk and points the player at it; Open then has to come before Play, and the device's
// record is compared with an independent decoding of the same clip. Members are built in
// declaration order, so the folder must precede the clip path and platform, and the platform the
// player. The later tests skip the fixture and share one file-access object.
class SoundPlayer : public ::testing::Test {
 public:
  void SetUp() override {
    WriteBytes(clip_file, Chirp());
    player.FileName = clip_file;
  }
  static const std::vector<unsigned char>& Chirp() {
    static const std::vector<unsigned char> clip = ChirpClip();
    return clip;
  }
  // What the decoder makes of the chirp clip, to compare played stretches with.
  static const TDecodedSound& Decoded() {
    // Decoded once and shared by the tests. The parsed clip's data points into the bytes it was
    // parsed from, so Chirp() has to return a long-lived object, not a temporary.
    static const TDecodedSound sound = DecodeMpegAudio(ParseWaveClip(Chirp()).Data);
    return sound;
  }
  // Turns a position in milliseconds into an index into the decoded samples, counting 576 samples
  // to a frame.
  static std::size_t S(int t) { return SampleAt(ParseWaveClip(Chirp()), 576, t); }

  TempDir dir;
  std::string clip_file = dir / "clip.wav";
  RecordingPlatform platform{dir.path()};
  TMediaPlayer player{platform};
};

TEST_F(SoundPlayer, PlaysTheStretchOfItsPositions) {
  player.Open();
  ASSERT_TRUE(player.IsOpen());
  const std::vector<std::int16_t>& pcm = Decoded().Samples;
  const std::pair<int, int> stretches[] = {{0, 80}, {336, 3300}, {3900, 8242}};
  for (const auto& [start, end] : stretches) {
    SCOPED_TRACE(start);
    player.StartPos = start;
    player.EndPos = end;
    player.Play();
    // Stops the test on a wrong count, because the comparison below reads that many samples from
    // both buffers.
    ASSERT_EQ(platform.rec.count, S(end) - S(start));
    EXPECT_EQ(platform.rec.rate, 22050);
    EXPECT_TRUE(std::equal(platform.rec.samples, platform.rec.samples + platform.rec.count,
                           pcm.begin() + S(start)));
  }
}

TEST_F(SoundPlayer, StretchPastTheEndOfTheSoundIsClamped) {
  player.Open();
  const std::size_t total = Decoded().Samples.size();
  player.StartPos = 8000;
  player.EndPos = 60000;
  player.Play();
  // The start is kept and the end falls back to the last decoded sample, so the count runs from
  // 8000 ms to the total, not to 60000 ms.
  EXPECT_EQ(platform.rec.count, total - S(8000));
  // Wholly past the end: the voice is silenced, nothing is read out of range.
  player.StartPos = 50000;
  // EndPos is still 60000 here, so both bounds lie beyond the sound.
  player.Play();
  EXPECT_EQ(platform.rec.calls.back(), "stop");
}

TEST_F(SoundPlayer, PlayWithoutAnOpenDeviceIsADeviceError) {
  player.StartPos = 0;
  player.EndPos = 80;
  try {
    player.Play();
    FAIL() << "played";
  } catch (const EMCIDeviceError& e) {
    EXPECT_NE(std::string(e.what()).find("no device is open"), std::string::npos) << e.what();
  }
}

TEST_F(SoundPlayer, RefusedPlayIsSkippedQuietly) {
  player.Open();
  platform.rec.refuse = true;
  player.StartPos = 200;
  player.EndPos = 336;
  // A refusal by the device must not surface as an exception, nor close the player.
  EXPECT_NO_THROW(player.Play());
  EXPECT_TRUE(player.IsOpen());
}

TEST_F(SoundPlayer, OpenFailuresCarryTheirReason) {
  struct Case {
    const char* name;
    std::function<void(SoundPlayer&)> arrange;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"missing file", [](SoundPlayer& t) { t.player.FileName = t.dir / "none.wav"; },
       "No such file or directory"},
      {"not a wave file",
       [](SoundPlayer& t) { WriteBytes(t.clip_file, std::vector<unsigned char>(100, 'x')); },
       "not a RIFF WAVE file"},
      {"silent zeros in the data",
       [](SoundPlayer& t) { WriteBytes(t.clip_file, WrapWave(std::vector<unsigned char>(780, 0), {})); },
       "cannot be decoded"},
      {"no sound device", [](SoundPlayer& t) { t.platform.audio_failure = "dsp: no such device"; },
       "dsp: no such device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier rows replace the clip or the file name, so both are put back by hand for each row.
    // SetUp leaves audio_failure alone, hence the separate clear.
    SetUp();
    platform.audio_failure.clear();
    c.arrange(*this);
    try {
      player.Open();
      // Records the failure without returning, so the remaining rows still run.
      ADD_FAILURE() << "opened";
    } catch (const EMCIDeviceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_FALSE(player.IsOpen());
  }
}

TEST_F(SoundPlayer, CloseStopsAndReleasesTheDeviceOnce) {
  player.Close();  // not open: nothing
  EXPECT_TRUE(platform.rec.calls.empty());
  player.Open();
  player.StartPos = 336;
  player.EndPos = 3300;
  player.Play();
  player.Close();
  player.Close();
  // Two closes after one play give a single stop and a single release. The exact match also shows
  // that opening logs no call.
  EXPECT_EQ(platform.rec.calls, (std::vector<std::string>{"play", "stop", "gone"}));
  EXPECT_FALSE(player.IsOpen());
  EXPECT_THROW(player.Play(), EMCIDeviceError);
}

// ---- the temporary file --------------------------------------------------

PosixFiles files;

TEST(SoundWriteFile, WritesTheClipPrivatelyAndEmptiesAnOldFile) {
  TempDir dir;
  const std::string name = dir / "z$snd_tmp.wav";
  const std::span<const unsigned char> clip = OutData();
  struct Case {
    const char* name;
    bool old_file;  // a longer, readable file left from an earlier run
  };
  // Both rounds use the same name, so the second starts from the first round's file, overwritten
  // with 100000 bytes and made readable to others.
  for (const Case c : {Case{"new file", false}, Case{"old file", true}}) {
    SCOPED_TRACE(c.name);
    if (c.old_file) {
      WriteBytes(name, std::vector<unsigned char>(100000, 0xAB));
      ::chmod(name.c_str(), 0644);
    }
    // With a umask of 077, a file requested as 0666 would come out as 0600 and pass by luck.
    const mode_t old = ::umask(0);  // the mode must not lean on the umask
    WriteSoundFile(files, name);
    ::umask(old);
    const std::vector<unsigned char> bytes = ReadBytes(name);
    // The four-iterator form compares lengths too, so a leftover tail of the longer old file would
    // fail.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), clip.begin(), clip.end()));
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST(SoundWriteFile, NeverWritesThroughAPlantedLink) {
  TempDir dir;
  const std::string target = dir / "precious";
  const std::string name = dir / "z$snd_tmp.wav";
  WriteBytes(target, std::vector<unsigned char>{'k', 'e', 'e', 'p'});
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
  try {
    WriteSoundFile(files, name);
    FAIL() << "wrote through the link";
  } catch (const EInOutError& e) {
    // EEXIST shows that the link itself counts as an existing file and is neither followed nor
    // replaced.
    EXPECT_EQ(std::string(e.what()), "Cannot create " + name + ": " + SystemErrorText(EEXIST));
  }
  EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
}

TEST(SoundWriteFile, FailureCarriesTheSystemText) {
  TempDir dir;
  WriteBytes(dir / "Temp", std::vector<unsigned char>{1});  // a file where the folder belongs
  const std::string name = dir / "Temp/z$snd_tmp.wav";
  try {
    WriteSoundFile(files, name);
    FAIL() << "wrote";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create " + name + ": Not a directory");
  }
}

// A disk that fills up part-way: the file size limit cuts the one write
// short, as a full disk would.
TEST(SoundWriteFile, AShortWriteIsAWriteErrorAndLeavesNoFile) {
  TempDir dir;
  const std::string name = dir / "z$snd_tmp.wav";
  // Crossing the file size limit can raise SIGXFSZ, whose default action ends the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit lim{};
  ::getrlimit(RLIMIT_FSIZE, &lim);
  const rlim_t was = lim.rlim_cur;
  // Lowers just the soft limit; with the hard limit untouched, the old value can be restored
  // without privileges.
  lim.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &lim);
  // Stays empty if nothing is thrown, which fails the comparison below. Checking waits until the
  // process-wide limit is restored, so test output isn't cut by it.
  std::string error;
  try {
    WriteSoundFile(files, name);
  } catch (const EInOutError& e) {
    error = e.what();
  }
  lim.rlim_cur = was;
  ::setrlimit(RLIMIT_FSIZE, &lim);
  std::signal(SIGXFSZ, SIG_DFL);
  // A short write returns a count rather than an error code, yet the message must read as a full
  // disk.
  EXPECT_EQ(error, "Cannot write " + name + ": " + SystemErrorText(ENOSPC));
  EXPECT_FALSE(std::filesystem::exists(name));
}

}  // namespace
}  // namespace qeb::test
