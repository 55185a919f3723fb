// LoadScores at start-up and SaveScores, on the headless form.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Fixed header bytes for the files the tests lay down. A save draws its own six, so comparisons
// with a saved file start at byte 6.
constexpr ScoreHeader kHeader{1, 2, 3, 4, 5, 6};

// A file that cannot be opened gives an empty vector, not an error, so the callers' size or decode
// checks are what catch a missing file.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream closes on return, so the bytes are written out before StartWith goes on to create the
// form.
void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

ScoreFileData ThreePlayers() {
  ScoreFileData d;
  d.Count = 3;
  // Slot 0 is a placeholder: players sit at 1 to Count, here 1 to 3, and the form's own arrays are
  // indexed the same way. The scores fall, with a tie at 500.
  d.Values = {0, 9000, 500, 500};
  d.Levels = {0, 14, 3, 2};
  d.Names = {"", "Ilona", "Bo", "Kai"};
  // Both switches are the opposite of the no-file defaults, so a form that ignored the file would
  // be noticed.
  d.SoundOn = false;
  d.AutoMove = true;
  d.StoredWord = 0xCAFEF00D;
  return d;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The directory iterator gives no fixed order, so the names are sorted to compare with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

class ScoreFormTest : public test::FormFixture {
 protected:
  std::string ScorePath() const { return dir / "qtolv_e.dat"; }
  // The file has to be there before Create, because the scores are loaded while the form starts
  // up.
  void StartWith(const Bytes& file) {
    WriteBytes(ScorePath(), file);
    Create();
  }
};

TEST_F(ScoreFormTest, NoFileGivesTheDefaultsAndTheNextSaveWrites24Bytes) {
  EXPECT_TRUE(f().SoundOn);
  EXPECT_FALSE(f().AutoMove);
  EXPECT_FALSE(f().ShowScores);
  EXPECT_EQ(f().StoredWord, 0u);
  EXPECT_EQ(f().ScoreCount, 0);
  EXPECT_EQ(f().Caption, "QEB-Tolvan 1.41");
  EXPECT_EQ(f().SensorLabel2.Caption, "TOP-7");
  EXPECT_TRUE(f().SensorLabel3.Visible && f().SensorLabel4.Visible);
  EXPECT_TRUE(platform->lines.empty());

  // The header is the next six draws of the shared generator.
  TRandom expected = f().Random;
  Bytes header;
  // Drawn from a copy taken before Close, so the form's own generator is not moved on. Each byte
  // is in the range 0 to 249.
  for (int i = 0; i < 6; ++i) header.push_back(static_cast<std::uint8_t>(expected.Below(250)));

  f().Close();
  const Bytes b = ReadBytes(ScorePath());
  // Stops the test here on a short file, as b.begin() + 6 below would pass its end.
  ASSERT_EQ(b.size(), 24u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), header);
  // Equal seeds mean that the save took its six header draws and no others from the shared
  // generator.
  EXPECT_EQ(f().Random.Seed, expected.Seed);
  ScoreFileData got;
  ASSERT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::Valid);
  EXPECT_TRUE(got.SoundOn);
  EXPECT_FALSE(got.AutoMove);
  // Masked to the permission bits, the mode must be exactly 0600: no access for group or others.
  EXPECT_EQ((fs::status(ScorePath()).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ScoreFormTest, FileWithPlayersIsReadAndShowsThem) {
  StartWith(EncodeScoreFile(ThreePlayers(), kHeader));
  EXPECT_TRUE(platform->lines.empty());
  EXPECT_TRUE(f().ShowScores);
  ASSERT_EQ(f().ScoreCount, 3);
  EXPECT_EQ(f().ScoreNames[1], "Ilona");
  EXPECT_EQ(f().ScoreValues[3], 500);
  EXPECT_EQ(f().ScoreLevels[1], 14);
  EXPECT_FALSE(f().SoundOn);
  EXPECT_TRUE(f().AutoMove);
  EXPECT_EQ(f().StoredWord, 0xCAFEF00Du);
  EXPECT_EQ(f().Caption, "QEB-Tolvan 1.41");
  EXPECT_EQ(f().SensorLabel2.Caption, "HELP");
  EXPECT_FALSE(f().SensorLabel3.Visible || f().SensorLabel4.Visible);

  // Written back unchanged but for the header: every filler and trailer
  // byte comes from a name here.
  f().Close();
  const Bytes before = EncodeScoreFile(ThreePlayers(), kHeader), after = ReadBytes(ScorePath());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Bytes(after.begin() + 6, after.end()), Bytes(before.begin() + 6, before.end()));
}

TEST_F(ScoreFormTest, FileWithoutPlayersShowsTheHelpAndKeepsItsSettings) {
  ScoreFileData d;
  // All three settings differ from the defaults (sound on, auto move off, word 0), so they can
  // only have come from the file.
  d.SoundOn = false;
  d.AutoMove = true;
  d.StoredWord = 77;
  StartWith(EncodeScoreFile(d, kHeader));
  EXPECT_FALSE(f().ShowScores);
  EXPECT_EQ(f().SensorLabel2.Caption, "TOP-7");
  EXPECT_TRUE(f().SensorLabel3.Visible && f().SensorLabel4.Visible);
  EXPECT_FALSE(f().SoundOn);
  EXPECT_TRUE(f().AutoMove);
  EXPECT_EQ(f().StoredWord, 77u);
  EXPECT_TRUE(platform->lines.empty());
}

// Each damaged file is reported, the window closes at once, and the
// shutdown writes back what was read with a checksum that fits it.
TEST_F(ScoreFormTest, DamagedFileIsReportedAndEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"a changed score", [](Bytes& b) { b[7] ^= 1; }},
      {"a changed level", [](Bytes& b) { b[19] ^= 1; }},
      {"a count above 7", [](Bytes& b) { b[6] = 8; }},
      {"a cut name record", [](Bytes& b) { b.resize(25); }},
      {"a cut checksum", [](Bytes& b) { b.resize(b.size() - 12); }},
  };
  // Every round encodes afresh and overwrites what the round before saved, so damage does not add
  // up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = EncodeScoreFile(ThreePlayers(), kHeader);
    c.damage(b);
    StartWith(b);
    // The whole log is compared, so each Create must begin with an empty one. The message has to
    // come before the closing.
    EXPECT_EQ(platform->lines, (std::vector<std::string>{"message File Error!", "closed"}));
    EXPECT_TRUE(f().Closed());
    // Holds for the count byte of 8 too: a count from the file must not take the table past its
    // seven places.
    EXPECT_LE(f().ScoreCount, 7);
    ScoreFileData again;
    // No Close is needed first: the start-up has already closed the form and saved, so this reads
    // the rewritten file.
    EXPECT_EQ(DecodeScoreFile(ReadBytes(ScorePath()), again), ScoreFileStatus::Valid);
    EXPECT_EQ(again.Count, f().ScoreCount);
  }
}

TEST_F(ScoreFormTest, UnchangedTableUnderOtherChangesIsNotDamaged) {
  Bytes b = EncodeScoreFile(ThreePlayers(), kHeader);
  b[0] ^= 0xFF;            // header
  // Characters are stored with kNameOffset added. Byte 23 is the first letter of the first name,
  // which also puts the cut at 25 bytes above just after "Il".
  b[23] = 'i' + kNameOffset;  // a name byte: "Ilona" becomes "ilona"
  b[b.size() - 1] ^= 0xFF;  // trailer
  StartWith(b);
  EXPECT_TRUE(platform->lines.empty());
  EXPECT_EQ(f().ScoreNames[1], "ilona");
  EXPECT_FALSE(f().Closed());
}

TEST_F(ScoreFormTest, FileThatCannotBeOpenedForReadingAndWritingCountsAsNone) {
  // A link is never followed, whoever planted it, and the save replaces the
  // link itself, not what it points at.
  const std::string target = dir / "elsewhere.dat";
  // A valid file with other settings: had the link been followed, the count would be 3 and the
  // sound off.
  const Bytes theirs = EncodeScoreFile(ThreePlayers(), kHeader);
  WriteBytes(target, theirs);
  fs::create_symlink(target, ScorePath());
  Create();
  EXPECT_EQ(f().ScoreCount, 0);
  EXPECT_TRUE(f().SoundOn);
  EXPECT_EQ(f().StoredWord, 0u);
  EXPECT_TRUE(platform->lines.empty());

  f().Close();
  EXPECT_EQ(ReadBytes(target), theirs);
  // is_symlink looks at the link itself, whereas ReadBytes would follow it and could not tell the
  // difference.
  EXPECT_FALSE(fs::is_symlink(ScorePath()));
  EXPECT_EQ(ReadBytes(ScorePath()).size(), 24u);
}

TEST_F(ScoreFormTest, PipeInPlaceOfTheFileCountsAsNoneAndDoesNotStallStartUp) {
  // Nobody writes to this pipe, so a start-up that waited for a writer or for data would hang the
  // test, not fail it.
  ASSERT_EQ(::mkfifo(ScorePath().c_str(), 0600), 0);
  Create();
  EXPECT_TRUE(f().SoundOn);
  EXPECT_EQ(f().Caption, "QEB-Tolvan 1.41");
  EXPECT_TRUE(platform->lines.empty());
  f().Close();
  EXPECT_TRUE(fs::is_regular_file(ScorePath()));
  EXPECT_EQ(ReadBytes(ScorePath()).size(), 24u);
}

TEST_F(ScoreFormTest, FolderInPlaceOfTheFileCountsAsNoneAndItsSaveIsReported) {
  fs::create_directory(ScorePath());
  Create();
  EXPECT_TRUE(f().SoundOn);
  EXPECT_TRUE(platform->lines.empty());
  f().Close();
  ASSERT_EQ(platform->lines.size(), 2u);
  // The system's own text for EISDIR, which must reach the user in the reported line.
  EXPECT_NE(platform->lines[0].find("Is a directory"), std::string::npos) << platform->lines[0];
  EXPECT_EQ(platform->lines[1], "closed");
  // The folder is still there and the failed save has left no temporary file beside it.
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"Temp", "qtolv_e.dat"}));
}

// Ways to make a save fail part-way. Root passes permission bits, so the
// folder made read-only only counts for other users; the file size limit
// stops root too, and it cuts the write off in the middle.
struct SaveBlocker {
  const char* what;
  bool works_for_root;
  // The two go in pairs: unblock must undo block, or later rounds and the clean-up of the folder
  // would run under its restriction.
  std::function<void(const std::string& dir)> block, unblock;
};

const SaveBlocker kBlockers[] = {
    {"read-only folder", false, [](const std::string& d) { ::chmod(d.c_str(), 0500); },
     [](const std::string& d) { ::chmod(d.c_str(), 0700); }},
    {"file size limit", true,
     [](const std::string&) {
       // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
       // lets the write fail with an error code instead.
       std::signal(SIGXFSZ, SIG_IGN);
       rlimit lim{};
       ::getrlimit(RLIMIT_FSIZE, &lim);
       // A table without players takes 24 bytes, so 30 lets a save begin but not finish one with
       // four players. Only the soft limit is lowered, so that a process without privileges can
       // raise it again.
       lim.rlim_cur = 30;
       ::setrlimit(RLIMIT_FSIZE, &lim);
     },
     [](const std::string&) {
       rlimit lim{};
       ::getrlimit(RLIMIT_FSIZE, &lim);
       lim.rlim_cur = lim.rlim_max;
       ::setrlimit(RLIMIT_FSIZE, &lim);
       // Restored only after the limit is lifted, so no write in between can end the process.
       std::signal(SIGXFSZ, SIG_DFL);
     }},
};

TEST_F(ScoreFormTest, FailedSaveLeavesTheOldFileWholeAndNoPartialFile) {
  for (const SaveBlocker& blocker : kBlockers) {
    SCOPED_TRACE(blocker.what);
    if (!blocker.works_for_root && ::geteuid() == 0) {
      std::cout << "[ SKIPPED  ] " << blocker.what << ": running as root, which passes permission bits\n";
      // Goes on to the next blocker, where GTEST_SKIP would leave the whole test and lose the one
      // that works for root.
      continue;
    }
    const Bytes old = EncodeScoreFile(ThreePlayers(), kHeader);
    StartWith(old);
    f().Score = 123456;
    // The table in memory now differs from the file, so old and new contents can be told apart
    // after the failure.
    f().ScoreCount = 4;
    f().ScoreValues[4] = 1;
    f().ScoreNames[4] = "A much longer name to pass the limit";
    const auto table_before = f().ScoreNames;

    blocker.block(dir.path());
    // Stays empty if SaveScores does not throw, and then the search for the file name below fails
    // as well.
    std::string error;
    try {
      f().SaveScores();
    } catch (const EInOutError& e) {
      error = e.what();
    }
    // Lifted before any check, because the size limit holds for the whole process and would also
    // cut off test output sent to a file.
    blocker.unblock(dir.path());

    EXPECT_NE(error.find("qtolv_e.dat"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(ScorePath()), old);
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"Temp", "qtolv_e.dat"}));
    EXPECT_EQ(f().ScoreNames, table_before);
    EXPECT_EQ(f().ScoreCount, 4);

    // The next save that can succeed writes the table as it stands.
    f().SaveScores();
    ScoreFileData got;
    ASSERT_EQ(DecodeScoreFile(ReadBytes(ScorePath()), got), ScoreFileStatus::Valid);
    // Four players, not the old file's three: the failed save lost nothing from memory.
    EXPECT_EQ(got.Count, 4);
    EXPECT_EQ(got.Names[4], table_before[4]);
  }
}

}  // namespace
}  // namespace qeb
