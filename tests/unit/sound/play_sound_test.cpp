// Sound in the running game: the temporary file over the program's life,
// start-up and shutdown failures, and PlaySound's way to the device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "app/errors.h"
#include "sound/out_data.h"
#include "sound/segments.h"
#include "sound/wave_file.h"
#include "tests/unit/sound_test_support.h"
#include "tests/unit/test_support.h"

namespace qeb::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Messages(const std::vector<std::string>& lines) {
  std::vector<std::string> m;
  for (const std::string& l : lines) {
    if (l.rfind("message ", 0) == 0) m.push_back(l);
  }
  return m;
}

// A score file with no best players, sound off, auto-move on and a stored
// word, byte for byte: header 6, count, filler 3, checksum 4, the two
// settings, the stored word 4 and the trailer 4.
std::vector<unsigned char> SettingsOnlyScoreFile() {
  return {1, 2, 3, 4, 5, 6,            // header
          0,                           // no entries
          1, 2, 3,                     // filler
          0, 0, 0, 0,                  // checksum of nothing
          0,                           // sound off
          1,                           // auto-move on
          0x78, 0x56, 0x34, 0x12,      // stored word
          1, 2, 3, 4};                 // trailer
}

class SoundInTheGame : public ::testing::Test {
 protected:
  std::string SoundFile() const { return dir / "Temp/z$snd_tmp.wav"; }
  void Create() {
    platform = std::make_unique<RecordingPlatform>(dir.path());
    form = std::make_unique<TForm1>(*platform);
  }
  TempDir dir;
  std::unique_ptr<RecordingPlatform> platform;
  std::unique_ptr<TForm1> form;
};

TEST_F(SoundInTheGame, TheFileIsPrivateWhileTheGameRunsAndGoneAfterClosing) {
  Create();
  struct stat st {};
  ASSERT_EQ(::lstat(SoundFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), OutData().size());
  form->Close();
  EXPECT_NE(::lstat(SoundFile().c_str(), &st), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(platform->lines.back(), "closed");
}

TEST_F(SoundInTheGame, TheGamesClipOpensAtStartUpAndIsReleasedAtShutdown) {
  Create();
  EXPECT_EQ(Messages(platform->lines), std::vector<std::string>{});
  EXPECT_TRUE(form->MMP.IsOpen());
  form->Close();
  ASSERT_FALSE(platform->rec.calls.empty());
  EXPECT_EQ(platform->rec.calls.back(), "gone");
  EXPECT_FALSE(form->MMP.IsOpen());
}

// Each way the sound can fail to start: reported once with the system's
// text, then the rest of start-up runs (the score file is read), and the
// game plays on without sound and without a message per sound. Whatever
// was planted where the sound file or its folder belongs is never written
// into, waited on or removed, and neither is anything it points at.
TEST(SoundStartUp, AFailureIsReportedOnceAndTheGameRunsOnSilent) {
  struct Case {
    const char* what;
    // Plants the fault in dir; gives the message's reason, or "" to skip.
    std::function<std::string(const TempDir& dir, RecordingPlatform& platform)> plant;
  };
  const std::vector<unsigned char> kept{'k', 'e', 'e', 'p'};
  auto temp = [](const TempDir& d) { ::mkdir((d / "Temp").c_str(), 0700); };
  const Case cases[] = {
      {"Temp is a file",
       [&](const TempDir& d, RecordingPlatform&) {
         WriteBytes(d / "Temp", kept);
         return std::string("Not a directory");
       }},
      {"Temp is a link to another folder",
       [&](const TempDir& d, RecordingPlatform&) {
         ::mkdir((d / "elsewhere").c_str(), 0700);
         WriteBytes(d / "elsewhere/z$snd_tmp.wav", kept);
         EXPECT_EQ(::symlink("elsewhere", (d / "Temp").c_str()), 0);
         return d / "Temp is a symbolic link";
       }},
      {"Temp belongs to another user",
       [&](const TempDir& d, RecordingPlatform&) {
         temp(d);
         if (::geteuid() != 0 || ::chown((d / "Temp").c_str(), 65534, 65534) != 0) return std::string();
         return d / "Temp belongs to another user";
       }},
      {"a link at the sound file",
       [&](const TempDir& d, RecordingPlatform&) {
         temp(d);
         WriteBytes(d / "precious", kept);
         EXPECT_EQ(::symlink((d / "precious").c_str(), (d / "Temp/z$snd_tmp.wav").c_str()), 0);
         return SystemErrorText(EEXIST);
       }},
      {"a pipe at the sound file",
       [&](const TempDir& d, RecordingPlatform&) {
         temp(d);
         ::mkfifo((d / "Temp/z$snd_tmp.wav").c_str(), 0600);
         return SystemErrorText(EEXIST);
       }},
      {"a folder at the sound file",
       [&](const TempDir& d, RecordingPlatform&) {
         temp(d);
         ::mkdir((d / "Temp/z$snd_tmp.wav").c_str(), 0700);
         return SystemErrorText(EEXIST);
       }},
      {"a device at the sound file",
       [&](const TempDir& d, RecordingPlatform&) {
         temp(d);
         if (::mknod((d / "Temp/z$snd_tmp.wav").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) return std::string();
         return SystemErrorText(EEXIST);
       }},
      {"no sound device",
       [&](const TempDir&, RecordingPlatform& p) {
         p.audio_failure = "no audio here";
         return std::string("no audio here");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string sound_file = dir / "Temp/z$snd_tmp.wav";
    RecordingPlatform platform(dir.path());
    const std::string why = c.plant(dir, platform);
    if (why.empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": needs root\n";
      continue;
    }
    auto there = [&] {
      struct stat st {};
      return ::lstat(sound_file.c_str(), &st) == 0 ? st.st_mode : 0;
    };
    const mode_t planted = there();
    WriteBytes(dir / "qtolv_e.dat", SettingsOnlyScoreFile());
    TForm1 form(platform);

    const std::string expected = platform.audio_failure.empty() ? "Cannot create " + sound_file + ": " + why
                                                                : "No sound device can be opened: " + why;
    EXPECT_EQ(Messages(platform.lines), std::vector<std::string>{"message " + expected});
    EXPECT_FALSE(form.MMP.IsOpen());
    // The score file was still read.
    EXPECT_TRUE(form.AutoMove);
    EXPECT_FALSE(form.SoundOn);
    EXPECT_EQ(form.StoredWord, 0x12345678u);
    EXPECT_EQ(form.Caption, "QEB-Tolvan 1.41");

    form.SoundOn = true;
    form.ZZasClick();
    for (int n = 1; n <= kSoundCount; ++n) form.PlaySound(static_cast<std::uint8_t>(n));
    EXPECT_EQ(platform.lines.back(), "sound 6") << "each sound is still asked for";
    form.Close();
    EXPECT_EQ(Messages(platform.lines).size(), 1u) << "no message per sound, none at close";
    EXPECT_EQ(platform.lines.back(), "closed");
    if (platform.audio_failure.empty()) {
      EXPECT_EQ(there(), planted) << "what was planted is still there";
    }
    for (const char* other : {"precious", "elsewhere/z$snd_tmp.wav", "Temp"}) {
      if (fs::is_regular_file(dir / other)) {
        EXPECT_EQ(ReadBytes(dir / other), kept) << other;
      }
    }
  }
}

// A file left by a run that was killed is replaced by a new one; a hard
// link to another file there is only a name, and that other file keeps its
// bytes.
TEST(SoundStartUp, AFileLeftUnderTheNameIsReplacedAndWhatItLinksToKept) {
  TempDir dir;
  ::mkdir((dir / "Temp").c_str(), 0700);
  const std::vector<unsigned char> kept(100000, 0xAB);
  WriteBytes(dir / "precious", kept);
  ASSERT_EQ(::link((dir / "precious").c_str(), (dir / "Temp/z$snd_tmp.wav").c_str()), 0);
  RecordingPlatform platform(dir.path());
  TForm1 form(platform);
  EXPECT_EQ(Messages(platform.lines), std::vector<std::string>{});
  EXPECT_TRUE(form.MMP.IsOpen());
  const std::vector<unsigned char> sound = ReadBytes(dir / "Temp/z$snd_tmp.wav");
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), OutData().begin(), OutData().end()));
  EXPECT_EQ(ReadBytes(dir / "precious"), kept);
  form.Close();
  EXPECT_EQ(ReadBytes(dir / "precious"), kept);
}

TEST_F(SoundInTheGame, AFailedDeleteAtShutdownIsReportedAndTheWindowStillCloses) {
  Create();
  // Something took the file's place that cannot simply be removed.
  ASSERT_EQ(::unlink(SoundFile().c_str()), 0);
  ASSERT_EQ(::mkdir(SoundFile().c_str(), 0700), 0);
  WriteBytes(SoundFile() + "/inside", std::vector<unsigned char>{0});
  const std::size_t before = Messages(platform->lines).size();
  form->Close();
  const std::vector<std::string> m = Messages(platform->lines);
  ASSERT_EQ(m.size(), before + 1);
  EXPECT_EQ(m.back(), "message Cannot delete " + SoundFile() + ": " + SystemErrorText(ENOTEMPTY));
  EXPECT_EQ(platform->lines.back(), "closed");
  EXPECT_TRUE(form->Closed());
}

// PlaySound n hands the device the stretch of segment n, and only while
// sound is on.
TEST_F(SoundInTheGame, PlaySoundPlaysItsSegmentOnlyWhileSoundIsOn) {
  Create();
  const std::vector<unsigned char> chirp = ChirpClip();
  WriteBytes(dir / "chirp.wav", chirp);
  form->MMP.Close();
  form->MMP.FileName = dir / "chirp.wav";
  form->MMP.Open();
  const TWaveClip clip = ParseWaveClip(chirp);
  form->SoundOn = true;
  for (int n = 1; n <= kSoundCount; ++n) {
    SCOPED_TRACE(n);
    form->PlaySound(static_cast<std::uint8_t>(n));
    EXPECT_EQ(platform->rec.calls.back(), "play");
    EXPECT_EQ(platform->rec.count, SampleAt(clip, 576, kSoundSegments[n].End) -
                                       SampleAt(clip, 576, kSoundSegments[n].Start));
    EXPECT_EQ(platform->lines.back(), "sound " + std::to_string(n));
  }
  const std::size_t calls = platform->rec.calls.size(), lines = platform->lines.size();
  form->SoundOn = false;
  form->PlaySound(kSoundBounce);
  form->PlaySound(kSoundGameOver);
  EXPECT_EQ(platform->rec.calls.size(), calls) << "a playing sound is left to end by itself";
  EXPECT_EQ(platform->lines.size(), lines);
}

// Each sound's stretch of the clip, in the player's milliseconds: the one
// with no role overlaps the bounce, the brick hit to the game over follow
// one another and the game over ends with the clip.
TEST(SoundSegments, EachSoundHasItsStretchOfTheClip) {
  struct Case {
    std::uint8_t sound;
    int start, end;
  };
  const Case cases[] = {
      {kSoundBounce, 0, 80},         {kSoundNoRole, 20, 140},       {kSoundBrickHit, 200, 336},
      {kSoundBoardStart, 336, 3300}, {kSoundLifeLost, 3300, 3900},  {kSoundGameOver, 3900, 8242},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kSoundSegments[c.sound].Start, c.start) << "sound " << int(c.sound);
    EXPECT_EQ(kSoundSegments[c.sound].End, c.end) << "sound " << int(c.sound);
  }
}

}  // namespace
}  // namespace qeb::test
