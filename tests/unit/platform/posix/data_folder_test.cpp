#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix/data_folder.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

TEST(PosixDataFolder, FromTheEnvironment) {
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
    EXPECT_EQ(DataFolderPathFor(c.xdg, c.home), c.dir) << (c.xdg ? c.xdg : "(unset)");
  }
  // No length limit: a path far beyond the old 124 characters is kept whole.
  const std::string deep = "/" + std::string(300, 'x');
  EXPECT_EQ(DataFolderPathFor(deep.c_str(), "/home/u"), deep + "/qeb-tolvan");
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(PosixDataFolder, MakesMissingFoldersPrivate) {
  test::TempDir tmp;
  const std::string dir = tmp / "share/deeper/qeb-tolvan";
  std::string why;
  ASSERT_TRUE(MakePrivateDirs(dir, why)) << why;
  EXPECT_TRUE(MakePrivateDirs(dir, why)) << "a folder that is there already is fine";
  for (const std::string& p : {tmp / "share", tmp / "share/deeper", dir}) EXPECT_EQ(ModeOf(p), 0700u) << p;
}

TEST(PosixDataFolder, KeepsTheModeOfAnExistingFolder) {
  test::TempDir tmp;
  const std::string dir = tmp / "mine";
  ASSERT_EQ(::mkdir(dir.c_str(), 0750), 0);
  ::chmod(dir.c_str(), 0750);
  std::string why;
  ASSERT_TRUE(MakePrivateDirs(dir + "/qeb-tolvan", why)) << why;
  EXPECT_EQ(ModeOf(dir), 0750u);
  EXPECT_EQ(ModeOf(dir + "/qeb-tolvan"), 0700u);
}

TEST(PosixDataFolder, FileInTheWayFails) {
  test::TempDir tmp;
  std::ofstream(tmp / "file") << "x";
  std::string why;
  EXPECT_FALSE(MakePrivateDirs(tmp / "file", why));
  EXPECT_EQ(why, "Not a directory");
  EXPECT_FALSE(MakePrivateDirs(tmp / "file/qeb-tolvan", why));
  EXPECT_EQ(why, "Not a directory");
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DataFolderHold, MakesTheFolderAndTempAndHoldsTheLockAgainstASecondCopy) {
  test::TempDir tmp;
  const std::string dir = tmp / "share/qeb-tolvan";
  {
    DataFolder first(dir, true);
    ASSERT_EQ(first.state(), DataFolder::State::Ready) << first.error();
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"Temp", kLockFileName}));
    EXPECT_EQ(ModeOf(dir + "/Temp"), 0700u);

    // The second copy finds the folder held, says so, and adds nothing:
    // not even the Temp folder that went missing meanwhile.
    ::rmdir((dir + "/Temp").c_str());
    DataFolder second(dir, true);
    EXPECT_EQ(second.state(), DataFolder::State::Busy);
    EXPECT_EQ(second.error(), "QEB Tolvan is already running: another copy keeps its files in " + dir + ".");
    EXPECT_EQ(Listing(dir), std::vector<std::string>{kLockFileName});

    // Another process is kept out the same way.
    const pid_t pid = ::fork();
    if (pid == 0) {
      DataFolder other(dir, true);
      ::_exit(other.state() == DataFolder::State::Busy ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process was not kept out";

    // A hold without the lock (the tests' platforms) never waits for it.
    EXPECT_EQ(DataFolder(dir, false).state(), DataFolder::State::Ready);
  }
  // Let go with the first copy's end.
  EXPECT_EQ(DataFolder(dir, true).state(), DataFolder::State::Ready);
}

// The folder is used only when it is a real folder of the user's; anything
// else is one clear message, and nothing is made in it or through it.
TEST(DataFolderHold, OnlyARealFolderOfTheUsersOwnIsUsed) {
  const std::string after = ". The game plays on without sound and keeps no best players.";
  const struct {
    const char* what;
    std::function<std::string(const test::TempDir& t)> plant;  // the folder to use
    std::function<std::string(const std::string& dir)> message;
  } cases[] = {
      {"a link to another folder",
       [](const test::TempDir& t) {
         ::mkdir((t / "elsewhere").c_str(), 0700);
         EXPECT_EQ(::symlink("elsewhere", (t / "qeb-tolvan").c_str()), 0);
         return t / "qeb-tolvan";
       },
       [](const std::string& d) { return "Cannot use the data folder " + d + ": it is a symbolic link"; }},
      {"a file in its place",
       [](const test::TempDir& t) {
         std::ofstream(t / "qeb-tolvan") << "x";
         return t / "qeb-tolvan";
       },
       [](const std::string& d) { return "Cannot make the data folder " + d + ": Not a directory"; }},
      {"a file where a folder above it belongs",
       [](const test::TempDir& t) {
         std::ofstream(t / "share") << "x";
         return t / "share/qeb-tolvan";
       },
       [](const std::string& d) { return "Cannot make the data folder " + d + ": Not a directory"; }},
      {"a folder in the lock file's place",
       [](const test::TempDir& t) {
         ::mkdir((t / "qeb-tolvan").c_str(), 0700);
         ::mkdir((t / "qeb-tolvan" + "/" + kLockFileName).c_str(), 0700);
         return t / "qeb-tolvan";
       },
       [](const std::string& d) {
         return "Cannot use the data folder " + d + ": its lock file " + kLockFileName + ": Is a directory";
       }},
      {"another user's folder",
       [](const test::TempDir& t) {
         ::mkdir((t / "qeb-tolvan").c_str(), 0700);
         if (::geteuid() != 0 || ::chown((t / "qeb-tolvan").c_str(), 65534, 65534) != 0) return std::string();
         return t / "qeb-tolvan";
       },
       [](const std::string& d) { return "Cannot use the data folder " + d + ": it belongs to another user"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir tmp;
    const std::string dir = c.plant(tmp);
    if (dir.empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": needs root\n";
      continue;
    }
    const std::vector<std::string> before = Listing(tmp.path()), inside = Listing(dir);
    const DataFolder folder(dir, true);
    EXPECT_EQ(folder.state(), DataFolder::State::Unusable);
    EXPECT_EQ(folder.error(), c.message(dir) + after);
    EXPECT_EQ(Listing(tmp.path()), before);
    EXPECT_EQ(Listing(dir), inside);
    if (std::filesystem::exists(tmp / "elsewhere")) {
      EXPECT_TRUE(Listing(tmp / "elsewhere").empty()) << "something was made through the link";
    }
  }
}

// Runs body in a forked child that is an ordinary user (nobody), since
// root passes permission bits; the paths in give are handed to nobody first.
// Returns the child's exit status: body's, or 77 when the child could not
// become nobody.
int AsOrdinaryUser(const std::vector<std::string>& give, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0) {
      for (const std::string& path : give) {
        if (::chown(path.c_str(), 65534, 65534) != 0) ::_exit(77);
      }
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder that cannot be made is named with the system's reason, and with
// the folder above it when that is the one the system refused.
TEST(DataFolderHold, AFolderThatCannotBeMadeSaysWhy) {
  test::TempDir tmp;
  ::mkdir((tmp / "home").c_str(), 0500);
  const std::string dir = tmp / "home/share/qeb-tolvan";
  const int status = AsOrdinaryUser({tmp.path(), tmp / "home"}, [&] {
    const DataFolder folder(dir, true);
    const std::string want = "Cannot make the data folder " + dir + ": " + tmp / "home/share" +
                             ": Permission denied. The game plays on without sound and keeps no best players.";
    return folder.state() == DataFolder::State::Unusable && folder.error() == want ? 0 : 1;
  });
  if (status == 77) GTEST_SKIP() << "cannot become another user";
  EXPECT_EQ(status, 0);
}

// The lock file made read-only (or left by a run as another user) still
// keeps a second copy out. Run as a user the permissions bind.
TEST(DataFolderHold, ALockFileThatMayNotBeWrittenStillKeepsASecondCopyOut) {
  test::TempDir tmp;
  const std::string dir = tmp / "share/qeb-tolvan";
  const int status = AsOrdinaryUser({tmp.path()}, [&] {
    { DataFolder first(dir, true); if (first.state() != DataFolder::State::Ready) return 2; }
    if (::chmod((dir + "/" + kLockFileName).c_str(), 0400) != 0) return 3;
    DataFolder first(dir, true);
    if (first.state() != DataFolder::State::Ready) return 4;
    DataFolder second(dir, true);
    return second.state() == DataFolder::State::Busy ? 0 : 5;
  });
  if (status == 77) GTEST_SKIP() << "cannot become another user";
  EXPECT_EQ(status, 0) << "2, 4: not held; 3: no chmod; 5: the second copy was not kept out";
}

// One left by a run as root (sudo) cannot even be read: the folder is not
// used, and the message says what to do.
TEST(DataFolderHold, ALockFileOfAnotherUserThatCannotBeReadIsNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a file of another user";
  test::TempDir tmp;
  const std::string dir = tmp / "share/qeb-tolvan";
  { DataFolder first(dir, true); ASSERT_EQ(first.state(), DataFolder::State::Ready); }
  ASSERT_EQ(::chmod((dir + "/" + kLockFileName).c_str(), 0600), 0);
  const int status = AsOrdinaryUser({tmp.path(), tmp / "share", dir, dir + "/Temp"}, [&] {
    const DataFolder folder(dir, true);
    const std::string want = "Cannot use the data folder " + dir + ": its lock file " + kLockFileName +
                             " belongs to another user and cannot be opened; remove it. The game plays on without "
                             "sound and keeps no best players.";
    return folder.state() == DataFolder::State::Unusable && folder.error() == want ? 0 : 1;
  });
  if (status == 77) GTEST_SKIP() << "cannot become another user";
  EXPECT_EQ(status, 0);
}

// A copy killed while a child of its own lives on (a message box in a
// forked process) lets go of the folder all the same.
TEST(DataFolderHold, AChildOfAKilledCopyDoesNotKeepTheFolder) {
  test::TempDir tmp;
  const std::string dir = tmp / "share/qeb-tolvan";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t copy = ::fork();
  if (copy == 0) {
    ::close(fds[0]);
    DataFolder held(dir, true);
    if (held.state() != DataFolder::State::Ready) ::_exit(2);
    const pid_t child = ::fork();
    if (child == 0) {
      // Told from the child itself, once fork has returned here: by then
      // whatever the fork does for the child has been done.
      const pid_t self = ::getpid();
      if (::write(fds[1], &self, sizeof self) != sizeof self) ::_exit(3);
      ::sleep(30);
      ::_exit(0);
    }
    if (child < 0) ::_exit(3);
    ::_exit(0);  // as a kill: no destructor runs
  }
  ::close(fds[1]);
  pid_t child = -1;
  const bool told = ::read(fds[0], &child, sizeof child) == sizeof child;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(copy, &status, 0);
  ASSERT_TRUE(told && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(DataFolder(dir, true).state(), DataFolder::State::Ready) << "the orphaned child holds the folder";
  ::kill(child, SIGKILL);
}

}  // namespace
}  // namespace qeb
