// Saves killed at random moments, as a crash or a power cut would stop
// them: the stored table is always the old file or the new one whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "tests/unit/file_bytes.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ReadBytes;

int Temporaries(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("qtolv_e.dat.", 0) == 0) ++n;
  }
  return n;
}

// Each round a child process saves a new table over and over and is killed
// after a random moment. Then the file holds the old bytes or the new table
// complete, and the next start-up takes away the new file a kill left
// behind. A few hundred rounds, or a few seconds, whichever ends first.
TEST(ScoreFileKills, AKilledSaveLeavesTheOldFileOrTheNewOneAndStartUpClearsItsTemporary) {
  test::TempDir dir;
  const std::string path = dir / "qtolv_e.dat";
  HeadlessPlatform platform(dir.path());
  TForm1 form(platform);
  form.SaveScores();

  std::mt19937 rng(20261218);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int rounds = 0, kept_old = 0, left_temporary = 0;
  for (; rounds < 400 && std::chrono::steady_clock::now() < until; ++rounds) {
    SCOPED_TRACE("round " + std::to_string(rounds));
    // The start-up's part in the score file.
    form.LoadScores();
    ASSERT_EQ(Temporaries(dir.path()), 0);
    ASSERT_TRUE(platform.lines.empty()) << platform.lines.front();
    const Bytes old = ReadBytes(path);

    // A new table, of a length that changes from round to round.
    form.ScoreCount = static_cast<std::uint8_t>(1 + rounds % 7);
    for (int i = 1; i <= form.ScoreCount; ++i) {
      form.ScoreValues[i] = 100000 * rounds + 1000 - i;
      form.ScoreLevels[i] = static_cast<std::uint8_t>(i);
      form.ScoreNames[i] = "Round " + std::to_string(rounds) + std::string(rng() % 40, 'x');
    }
    ScoreFileData want;
    want.Count = form.ScoreCount;
    want.Values = form.ScoreValues;
    want.Levels = form.ScoreLevels;
    want.Names = form.ScoreNames;

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        for (;;) form.SaveScores();
      } catch (...) {
        ::_exit(3);
      }
    }
    ::usleep(static_cast<useconds_t>(rng() % 4000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

    const Bytes now = ReadBytes(path);
    if (Temporaries(dir.path()) > 0) ++left_temporary;
    if (now == old) {
      ++kept_old;
      continue;
    }
    ScoreFileData got;
    ASSERT_EQ(DecodeScoreFile(now, got), ScoreFileStatus::Valid);
    ASSERT_EQ(got.Count, want.Count);
    for (int i = 1; i <= want.Count; ++i) {
      ASSERT_EQ(got.Names[i], want.Names[i]);
      ASSERT_EQ(got.Values[i], want.Values[i]);
      ASSERT_EQ(got.Levels[i], want.Levels[i]);
    }
  }
  form.LoadScores();
  EXPECT_EQ(Temporaries(dir.path()), 0);
  std::cout << "[          ] " << rounds << " rounds: " << kept_old << " kept the old file, " << left_temporary
            << " left a temporary behind\n";
  EXPECT_GE(rounds, 50);
  EXPECT_GT(left_temporary, 0) << "no kill came in the middle of a save";
}

}  // namespace
}  // namespace qeb
