/*
 * Checks how the data directory is picked from two environment values, and how its missing folders
 * are made on disk. The first test only compares strings; the others work in a temporary directory
 * and read permission bits back through ModeOf.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "platform/data_dir.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

TEST(ShellDataDir, FromTheEnvironment) {
  const struct {
    const char* xdg;
    const char* home;
    const char* dir;
  } cases[] = {
      {"/data", "/home/u", "/data/qeb-tolvan"},
      {"/data/", "/home/u", "/data/qeb-tolvan"},
      {nullptr, "/home/u", "/home/u/.local/share/qeb-tolvan"},
      {"", "/home/u", "/home/u/.local/share/qeb-tolvan"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {"data", "/home/u", "/home/u/.local/share/qeb-tolvan"},
      {"/", "/home/u", "/qeb-tolvan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataDirectoryFor(c.xdg, c.home), c.dir) << (c.xdg ? c.xdg : "(unset)");
  }
  // No length limit: a path far beyond the old 124 characters is kept whole.
  const std::string deep = "/" + std::string(300, 'x');
  EXPECT_EQ(DataDirectoryFor(deep.c_str(), "/home/u"), deep + "/qeb-tolvan");
}

// A failed stat gives 0, so a missing folder can't match 0700.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // The mask drops the file type: a folder's 040700 becomes 0700.
  return st.st_mode & 07777;
}

TEST(ShellDataDir, MakesMissingFoldersPrivate) {
  test::TempDir tmp;
  const std::string dir = tmp / "share/deeper/qeb-tolvan";
  ASSERT_TRUE(MakePrivateDirs(dir));
  EXPECT_TRUE(MakePrivateDirs(dir)) << "a folder that is there already is fine";
  for (const std::string& p : {tmp / "share", tmp / "share/deeper", dir}) EXPECT_EQ(ModeOf(p), 0700u) << p;
}

TEST(ShellDataDir, KeepsTheModeOfAnExistingFolder) {
  test::TempDir tmp;
  const std::string dir = tmp / "mine";
  // The umask can strip bits here (077 turns 0750 into 0700), so chmod sets the mode outright.
  ASSERT_EQ(::mkdir(dir.c_str(), 0750), 0);
  ::chmod(dir.c_str(), 0750);
  ASSERT_TRUE(MakePrivateDirs(dir + "/qeb-tolvan"));
  EXPECT_EQ(ModeOf(dir), 0750u);
  EXPECT_EQ(ModeOf(dir + "/qeb-tolvan"), 0700u);
}

TEST(ShellDataDir, FileInTheWayFails) {
  test::TempDir tmp;
  std::ofstream(tmp / "file") << "x";
  // Cleared so that a stale ENOTDIR can't satisfy the check below.
  errno = 0;
  EXPECT_FALSE(MakePrivateDirs(tmp / "file"));
  EXPECT_EQ(errno, ENOTDIR);
  // Now the file stands where a parent folder is needed.
  EXPECT_FALSE(MakePrivateDirs(tmp / "file/qeb-tolvan"));
}

}  // namespace
}  // namespace qeb
