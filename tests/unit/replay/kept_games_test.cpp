// The best games kept for watching again: their file names and the seven
// that stay.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "replay/kept_games.h"
#include "tests/unit/temp_dir.h"

namespace qeb {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

TEST(KeptGameName, AnyNameGivesOneSafeFileName) {
  // Names are code page 1252, as typed: whatever a player, or a score file
  // made by hand, puts in them.
  const struct {
    std::string name;
    const char* file;
  } cases[] = {
      {"Ada", "000120-Ada-2024-05-01.replay"},
      {"Mary-Ann 2", "000120-Mary-Ann_2-2024-05-01.replay"},
      {"../../.bashrc", "000120-_______bashrc-2024-05-01.replay"},
      {"..", "000120-__-2024-05-01.replay"},
      {".", "000120-_-2024-05-01.replay"},
      {"a/b\\c", "000120-a_b_c-2024-05-01.replay"},
      {"*?$'\"`;|&<>", "000120-___________-2024-05-01.replay"},
      {std::string("\x01\t\n\x1f\x7f", 5), "000120-_____-2024-05-01.replay"},
      {std::string("nul\0x", 5), "000120-nul_x-2024-05-01.replay"},
      {"J\xFCrgen \xC5sa", "000120-J\xC3\xBCrgen_\xC3\x85sa-2024-05-01.replay"},
      {"\x8A\x9C\xFF", "000120-\xC5\xA0\xC5\x93\xC3\xBF-2024-05-01.replay"},
      {"\x80\xD7\xF7\x81\xA0\xAB", "000120-______-2024-05-01.replay"},
      {"", "000120-_-2024-05-01.replay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeptGameName(120, c.name, "2024-05-01"), c.file);
  }

  // Listed by name, as ls does, the kept games stand in the order of their
  // scores, whatever the names and dates after them.
  const std::vector<std::string> by_score = {KeptGameName(0, "Zed", "2024-12-31"), KeptGameName(7, "Bo", "2024-01-01"),
                                             KeptGameName(45, "Ann", "2023-06-01"),
                                             KeptGameName(120, "Ada", "2024-05-01"),
                                             KeptGameName(99999, "Al", "2024-05-01"),
                                             KeptGameName(123456, "A", "2020-01-01")};
  std::vector<std::string> by_name = by_score;
  std::sort(by_name.begin(), by_name.end());
  EXPECT_EQ(by_name, by_score);

  // The longest names a score file can carry: cut to whole characters,
  // far below what a file system takes.
  for (const std::string& name : {std::string(255, 'x'), std::string(255, '\xE9'), std::string(255, '/')}) {
    const std::string file = KeptGameName(2147483647, name, "2024-05-01");
    EXPECT_LE(file.size(), 100u);
    EXPECT_TRUE(ValidUtf8(file)) << file;
    EXPECT_EQ(file.find('/'), std::string::npos);
    EXPECT_TRUE(file.starts_with("2147483647-")) << file;
    EXPECT_TRUE(file.ends_with("-2024-05-01.replay")) << file;
  }
}

// Kept one after the other: each file is dated a second after the one
// before, as games are, however fast the test runs.
class KeepingGames : public ::testing::Test {
 protected:
  // The table as the game keeps it: the seven best, of equal scores the
  // earlier first; the game is kept once its player is in it.
  std::string Keep(std::int32_t score, const std::string& name, const std::string& date, const std::string& text) {
    auto at = std::find_if(table.begin(), table.end(), [&](const TableEntry& e) { return e.score < score; });
    table.insert(at, {score, name});
    if (table.size() > 7) table.pop_back();
    const std::string path = KeepGame(folder, score, name, date, text, table);
    const timespec times[2] = {{1'700'000'000 + kept, 0}, {1'700'000'000 + kept, 0}};
    ++kept;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
  }

  test::TempDir dir;
  const std::string folder = dir / "data/replays";
  int kept = 0;
  std::vector<TableEntry> table;
};

TEST_F(KeepingGames, TheSevenBestStayAndNoneIsWrittenOver) {
  // An unrelated file in the folder is none of the game's business.
  std::string path = Keep(500, "Ada", "2024-05-01", "one\n");
  { std::ofstream(folder + "/notes.txt") << "mine"; }
  EXPECT_EQ(path, folder + "/000500-Ada-2024-05-01.replay");
  EXPECT_EQ(ReadAll(path), "one\n");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The same player with the same score on the same day: a second file.
  path = Keep(500, "Ada", "2024-05-01", "two\n");
  EXPECT_EQ(path, folder + "/000500-Ada-2024-05-01-2.replay");
  EXPECT_EQ(ReadAll(folder + "/000500-Ada-2024-05-01.replay"), "one\n");

  for (int score : {900, 100, 700, 300, 800}) Keep(score, "P", "2024-05-02", "x\n");
  // Eight games kept: the lowest, 100, goes. Of the two 500s the earlier
  // stands higher.
  std::vector<std::string> kept = KeptGames(folder);
  const std::vector<std::string> want = {"000900-P-2024-05-02", "000800-P-2024-05-02", "000700-P-2024-05-02",
                                         "000500-Ada-2024-05-01", "000500-Ada-2024-05-01-2", "000300-P-2024-05-02",
                                         "000100-P-2024-05-02"};
  ASSERT_EQ(kept.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(kept[i], folder + "/" + want[i] + ".replay");

  Keep(600, "Q", "2024-05-03", "y\n");
  kept = KeptGames(folder);
  ASSERT_EQ(kept.size(), 7u);
  EXPECT_EQ(kept[3], folder + "/000600-Q-2024-05-03.replay");
  EXPECT_EQ(kept[6], folder + "/000300-P-2024-05-02.replay");
  EXPECT_EQ(::access((folder + "/000100-P-2024-05-02.replay").c_str(), F_OK), -1);
  EXPECT_EQ(ReadAll(folder + "/notes.txt"), "mine");

  // One more equal to the lowest finds no place in the table; the game
  // just kept stays all the same, and so do the seven of the table.
  Keep(300, "Late", "2024-05-04", "z\n");
  kept = KeptGames(folder);
  ASSERT_EQ(kept.size(), 8u);
  EXPECT_EQ(kept[6], folder + "/000300-P-2024-05-02.replay");
  EXPECT_EQ(kept[7], folder + "/000300-Late-2024-05-04.replay");
}

TEST_F(KeepingGames, TheTableDecidesWhichStayAndTheGameJustKeptAlwaysDoes) {
  // Seven kept games of an earlier table, all scoring above the new best
  // player of a table started afresh.
  for (int i = 1; i <= 7; ++i) Keep(500 + i, "Old" + std::to_string(i), "2024-01-01", "old\n");
  table.clear();
  const std::string path = Keep(120, "New", "2024-05-01", "new\n");
  EXPECT_EQ(ReadAll(path), "new\n");
  EXPECT_EQ(KeptGames(folder), std::vector<std::string>{path});

  // Two entries of one name and score keep a file each; a third file of
  // theirs stands for nothing in the table and goes.
  Keep(120, "New", "2024-05-02", "again\n");
  table.pop_back();
  Keep(90, "Low", "2024-05-03", "low\n");
  EXPECT_EQ(KeptGames(folder), (std::vector<std::string>{folder + "/000120-New-2024-05-01.replay",
                                                         folder + "/000090-Low-2024-05-03.replay"}));
}

TEST_F(KeepingGames, OnlyNamesTheGameMakesInARealFolderOfTheUsersAreTouched) {
  Keep(1, "A", "2024-05-01", "x\n");
  test::TempDir elsewhere;
  const std::vector<std::string> strangers = {
      "2025-01-01-x.replay", "0012-A-2024-01-01.replay", "5-A-2024-01-01.replay.bak", "5--2024-01-01.replay",
      "5-A.B-2024-01-01.replay", "5-A-2024-01-01-0.replay", "99999999999-A-2024-01-01.replay", "notes.txt",
      ".keeping-ab"};
  for (const std::string& name : strangers) WriteAll(folder + "/" + name, "mine");
  WriteAll(elsewhere / "target", "not a game");
  ASSERT_EQ(::symlink((elsewhere / "target").c_str(), (folder + "/900-L-2024-05-01.replay").c_str()), 0);
  ASSERT_EQ(::mkdir((folder + "/800-D-2024-05-01.replay").c_str(), 0700), 0);
  table.clear();
  Keep(2, "B", "2024-05-02", "y\n");
  for (const std::string& name : strangers) EXPECT_EQ(ReadAll(folder + "/" + name), "mine") << name;
  EXPECT_EQ(ReadAll(elsewhere / "target"), "not a game");
  EXPECT_EQ(KeptGames(folder), std::vector<std::string>{folder + "/000002-B-2024-05-02.replay"});

  // A replays folder that is a link to another folder is not used at all.
  test::TempDir other;
  WriteAll(other / "7-Z-2024-05-01.replay", "someone's");
  const std::string linked = dir / "data/linked";
  ASSERT_EQ(::symlink(other.path().c_str(), linked.c_str()), 0);
  try {
    KeepGame(linked, 9, "C", "2024-05-03", "z\n", {{9, "C"}});
    FAIL() << "kept through a link";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot keep the game as " + linked + ": it is a symbolic link");
  }
  EXPECT_EQ(ReadAll(other / "7-Z-2024-05-01.replay"), "someone's");
  EXPECT_EQ(::access((other / "000009-C-2024-05-03.replay").c_str(), F_OK), -1);
}

TEST_F(KeepingGames, AKeepingKilledHalfwayLeavesNothingOnceTheGameStartsAgain) {
  Keep(1, "A", "2024-05-01", "x\n");
  WriteAll(folder + "/.keeping-Ab3xYz", "half a game");
  WriteAll(folder + "/.keeping-Ab3", "not ours");
  RemoveKeepingLeftovers(folder);
  EXPECT_EQ(::access((folder + "/.keeping-Ab3xYz").c_str(), F_OK), -1);
  EXPECT_EQ(ReadAll(folder + "/.keeping-Ab3"), "not ours");
  EXPECT_EQ(KeptGames(folder).size(), 1u);
}

TEST_F(KeepingGames, AFolderThatCannotBeMadeIsToldWithTheSystemsText) {
  { std::ofstream(dir / "data") << "a file where the folder would go"; }
  try {
    KeepGame(dir / "data/replays", 1, "A", "2024-05-01", "x\n", {{1, "A"}});
    FAIL() << "kept without a folder";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot keep the game as " + dir / "data/replays" +
                                         ": cannot make the folder: Not a directory");
  }
}

}  // namespace
}  // namespace qeb
