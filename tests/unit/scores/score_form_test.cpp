// LoadScores at start-up and SaveScores, on the headless form.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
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

constexpr ScoreHeader kHeader{1, 2, 3, 4, 5, 6};

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

ScoreFileData ThreePlayers() {
  ScoreFileData d;
  d.Count = 3;
  d.Values = {0, 9000, 500, 500};
  d.Levels = {0, 14, 3, 2};
  d.Names = {"", "Ilona", "Bo", "Kai"};
  d.SoundOn = false;
  d.AutoMove = true;
  d.StoredWord = 0xCAFEF00D;
  return d;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ScoreFormTest : public test::FormFixture {
 protected:
  std::string ScorePath() const { return dir / "qtolv_e.dat"; }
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
  for (int i = 0; i < 6; ++i) header.push_back(static_cast<std::uint8_t>(expected.Below(250)));

  f().Close();
  const Bytes b = ReadBytes(ScorePath());
  ASSERT_EQ(b.size(), 24u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), header);
  EXPECT_EQ(f().Random.Seed, expected.Seed);
  ScoreFileData got;
  ASSERT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::Valid);
  EXPECT_TRUE(got.SoundOn);
  EXPECT_FALSE(got.AutoMove);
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
// shutdown writes back what was read with a checksum that fits it, after
// keeping the damaged bytes beside it, each time under a name of its own.
TEST_F(ScoreFormTest, DamagedFileIsReportedKeptAsideAndEndsTheProgram) {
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
      {"a long tail past what is ever read", [](Bytes& b) {
         b[7] ^= 1;
         b.resize(100000, 0x5A);
       }},
  };
  std::vector<std::string> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = EncodeScoreFile(ThreePlayers(), kHeader);
    c.damage(b);
    StartWith(b);
    kept.push_back(kept.empty() ? "qtolv_e.dat.damaged" : "qtolv_e.dat.damaged." + std::to_string(kept.size()));
    EXPECT_EQ(ReadBytes(dir / kept.back()), b);
    EXPECT_EQ(platform->lines, (std::vector<std::string>{"message File Error!", "closed"}));
    EXPECT_TRUE(f().Closed());
    EXPECT_LE(f().ScoreCount, 7);
    ScoreFileData again;
    EXPECT_EQ(DecodeScoreFile(ReadBytes(ScorePath()), again), ScoreFileStatus::Valid);
    EXPECT_EQ(again.Count, f().ScoreCount);
  }
  EXPECT_EQ(ReadBytes(dir / "qtolv_e.dat.damaged")[7], EncodeScoreFile(ThreePlayers(), kHeader)[7] ^ 1)
      << "the first copy is never written over";
}

// Ten copies are the most kept: the eleventh damaged table is not replaced
// by a save, and the game still closes.
TEST_F(ScoreFormTest, DamagedFileWithTenCopiesKeptIsNotReplaced) {
  std::vector<std::string> names{"Temp", "qtolv_e.dat", "qtolv_e.dat.damaged"};
  WriteBytes(ScorePath() + ".damaged", {0});
  for (int n = 1; n <= 9; ++n) {
    WriteBytes(ScorePath() + ".damaged." + std::to_string(n), {static_cast<std::uint8_t>(n)});
    names.push_back("qtolv_e.dat.damaged." + std::to_string(n));
  }
  std::sort(names.begin(), names.end());
  Bytes b = EncodeScoreFile(ThreePlayers(), kHeader);
  b[7] ^= 1;
  StartWith(b);
  EXPECT_EQ(platform->lines,
            (std::vector<std::string>{"message File Error!",
                                      "message Cannot write " + ScorePath() +
                                          ": its damaged table cannot be kept, 10 are kept beside it already (" +
                                          ScorePath() + ".damaged to .damaged.9)",
                                      "closed"}));
  EXPECT_EQ(ReadBytes(ScorePath()), b);
  EXPECT_EQ(FilesIn(dir.path()), names);
  EXPECT_EQ(ReadBytes(ScorePath() + ".damaged.9"), Bytes{9});
}

TEST_F(ScoreFormTest, UnchangedTableUnderOtherChangesIsNotDamaged) {
  Bytes b = EncodeScoreFile(ThreePlayers(), kHeader);
  b[0] ^= 0xFF;            // header
  b[23] = 'i' + kNameOffset;  // a name byte: "Ilona" becomes "ilona"
  b[b.size() - 1] ^= 0xFF;  // trailer
  StartWith(b);
  EXPECT_TRUE(platform->lines.empty());
  EXPECT_EQ(f().ScoreNames[1], "ilona");
  EXPECT_FALSE(f().Closed());
}

// Players keep the table in a synced folder behind a link: it is read
// through the link, and the save replaces the file it points to in that
// file's own folder, leaving the link as it was.
TEST_F(ScoreFormTest, LinkToAPlainFileIsReadThroughAndItsFileReplaced) {
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative link" : "absolute link");
    fs::remove_all(dir / "sync");
    fs::remove(ScorePath());
    fs::create_directory(dir / "sync");
    const std::string target = dir / "sync/table.dat";
    WriteBytes(target, EncodeScoreFile(ThreePlayers(), kHeader));
    fs::create_symlink(relative ? "sync/table.dat" : target, ScorePath());
    Create();
    EXPECT_EQ(f().ScoreCount, 3);
    EXPECT_EQ(f().ScoreNames[1], "Ilona");
    f().ScoreNames[1] = "Ilka";
    f().Close();

    EXPECT_EQ(platform->lines, std::vector<std::string>{"closed"});
    EXPECT_EQ(fs::read_symlink(ScorePath()), relative ? "sync/table.dat" : target);
    ScoreFileData got;
    ASSERT_EQ(DecodeScoreFile(ReadBytes(target), got), ScoreFileStatus::Valid);
    EXPECT_EQ(got.Names[1], "Ilka");
    EXPECT_EQ(FilesIn(dir / "sync"), std::vector<std::string>{"table.dat"});
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"Temp", "qtolv_e.dat", "sync"}));
  }
}

// A link to anything but a plain file, or to nothing, is no file to read
// and nothing the save may put a file in place of: the save says why.
TEST_F(ScoreFormTest, LinkToAnythingElseIsNoFileAndNotReplaced) {
  const struct {
    const char* what;
    std::function<void(const std::string& target)> make;
    std::string why;  // after the target's name
  } cases[] = {
      {"a folder", [](const std::string& t) { fs::create_directory(t); }, ", which is not a plain file"},
      {"a pipe", [](const std::string& t) { ::mkfifo(t.c_str(), 0600); }, ", which is not a plain file"},
      {"nothing", [](const std::string&) {}, ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = dir / "elsewhere";
    fs::remove_all(target);
    fs::remove(ScorePath());
    c.make(target);
    fs::create_symlink(target, ScorePath());
    Create();
    EXPECT_EQ(f().ScoreCount, 0);
    EXPECT_TRUE(f().SoundOn);
    EXPECT_EQ(f().StoredWord, 0u);
    EXPECT_TRUE(platform->lines.empty());

    const std::uint32_t seed = f().Random.Seed;
    f().Close();
    EXPECT_EQ(platform->lines,
              (std::vector<std::string>{"message Cannot write " + ScorePath() + ": it links to " + target + c.why,
                                        "closed"}));
    EXPECT_EQ(f().Random.Seed, seed) << "refused before the header's draws";
    EXPECT_TRUE(fs::is_symlink(ScorePath()));
    std::vector<std::string> left{"Temp", "qtolv_e.dat"};
    if (fs::exists(fs::symlink_status(target))) left = {"Temp", "elsewhere", "qtolv_e.dat"};
    EXPECT_EQ(FilesIn(dir.path()), left) << "nothing made in the link's place or at its end";
  }
}

TEST_F(ScoreFormTest, PipeInPlaceOfTheFileCountsAsNoneAndDoesNotStallStartUp) {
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
  // The save fails as a file that cannot be created does, before its six
  // draws: the generator is where it was.
  const std::uint32_t seed = f().Random.Seed;
  f().Close();
  EXPECT_EQ(f().Random.Seed, seed);
  ASSERT_EQ(platform->lines.size(), 2u);
  EXPECT_NE(platform->lines[0].find("Is a directory"), std::string::npos) << platform->lines[0];
  EXPECT_EQ(platform->lines[1], "closed");
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"Temp", "qtolv_e.dat"}));
}

// A save cut short by a kill leaves its new file behind; the next start
// takes away every such file of the score file's, beside it or beside the
// file it links to, and nothing else.
TEST_F(ScoreFormTest, StartUpRemovesWhatKilledSavesLeftBehind) {
  fs::create_directory(dir / "sync");
  WriteBytes(dir / "sync/table.dat", EncodeScoreFile(ThreePlayers(), kHeader));
  fs::create_symlink("sync/table.dat", ScorePath());
  const std::vector<std::string> leftovers = {"qtolv_e.dat.Ab3xY9", "qtolv_e.dat.000000", "sync/table.dat.zZ9aQ1"};
  const std::vector<std::string> others = {"qtolv_e.dat.damaged", "qtolv_e.dat.damaged.1", "qtolv_e.dat.abc",
                                           "qtolv_e.dat.ab-c12", "other.dat.Ab3xY9", "sync/other.Ab3xY9",
                                           "sync/qtolv_e.dat.Ab3xY9"};
  for (const auto& name : leftovers) WriteBytes(dir / name, {1});
  for (const auto& name : others) WriteBytes(dir / name, {2});
  fs::create_directory(dir / "qtolv_e.dat.Folder");
  fs::create_symlink("other.dat.Ab3xY9", dir / "qtolv_e.dat.Link00");
  Create();
  EXPECT_EQ(f().ScoreCount, 3);
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const auto& name : others) EXPECT_EQ(ReadBytes(dir / name), Bytes{2}) << name;
  EXPECT_TRUE(fs::is_directory(dir / "qtolv_e.dat.Folder"));
  EXPECT_TRUE(fs::is_symlink(dir / "qtolv_e.dat.Link00"));
}

// Without a folder of its own the game says why once, plays on silent, and
// neither reads nor writes a file anywhere.
TEST(ScoreFileNoFolder, TheGameRunsWithoutFilesAfterOneMessage) {
  test::TempDir tmp;
  ::mkdir((tmp / "elsewhere").c_str(), 0700);
  WriteBytes(tmp / "elsewhere/qtolv_e.dat", EncodeScoreFile(ThreePlayers(), kHeader));
  ASSERT_EQ(::symlink("elsewhere", (tmp / "win").c_str()), 0);
  HeadlessPlatform platform(tmp / "win");
  TForm1 form(platform);
  ASSERT_EQ(platform.lines.size(), 1u);
  EXPECT_EQ(platform.lines[0], "message Cannot use the data folder " + tmp / "win" +
                                   ": it is a symbolic link. The game plays on without sound and keeps no best "
                                   "players.");
  EXPECT_EQ(form.ScoreCount, 0);
  EXPECT_TRUE(form.SoundOn);
  EXPECT_EQ(form.Caption, "QEB-Tolvan 1.41");
  EXPECT_FALSE(form.MMP.IsOpen());
  form.ZZasClick();
  const std::uint32_t seed = form.Random.Seed;
  form.Score = 500;
  form.Board.Lives = 1;
  form.LoseLife();
  ASSERT_TRUE(form.NameEntry);
  for (char c : std::string("Zoe\r")) form.FormKeyPress(c);
  EXPECT_EQ(form.ScoreCount, 1);
  form.Close();
  EXPECT_EQ(platform.lines.back(), "closed");
  EXPECT_EQ(std::count_if(platform.lines.begin(), platform.lines.end(),
                          [](const std::string& l) { return l.rfind("message ", 0) == 0; }),
            1);
  EXPECT_EQ(form.Random.Seed, seed) << "no save ran, so no header was drawn";
  EXPECT_EQ(FilesIn(tmp / "elsewhere"), std::vector<std::string>{"qtolv_e.dat"});
  EXPECT_EQ(ReadBytes(tmp / "elsewhere/qtolv_e.dat"), EncodeScoreFile(ThreePlayers(), kHeader));
}

// Ways to make a save fail part-way. Root passes permission bits, so the
// folder made read-only only counts for other users; the file size limit
// stops root too, and it cuts the write off in the middle.
struct SaveBlocker {
  const char* what;
  bool works_for_root;
  std::function<void(const std::string& dir)> block, unblock;
};

const SaveBlocker kBlockers[] = {
    {"read-only folder", false, [](const std::string& d) { ::chmod(d.c_str(), 0500); },
     [](const std::string& d) { ::chmod(d.c_str(), 0700); }},
    {"file size limit", true,
     [](const std::string&) {
       std::signal(SIGXFSZ, SIG_IGN);
       rlimit lim{};
       ::getrlimit(RLIMIT_FSIZE, &lim);
       lim.rlim_cur = 30;
       ::setrlimit(RLIMIT_FSIZE, &lim);
     },
     [](const std::string&) {
       rlimit lim{};
       ::getrlimit(RLIMIT_FSIZE, &lim);
       lim.rlim_cur = lim.rlim_max;
       ::setrlimit(RLIMIT_FSIZE, &lim);
       std::signal(SIGXFSZ, SIG_DFL);
     }},
};

TEST_F(ScoreFormTest, FailedSaveLeavesTheOldFileWholeAndNoPartialFile) {
  for (const SaveBlocker& blocker : kBlockers) {
    SCOPED_TRACE(blocker.what);
    if (!blocker.works_for_root && ::geteuid() == 0) {
      std::cout << "[ SKIPPED  ] " << blocker.what << ": running as root, which passes permission bits\n";
      continue;
    }
    const Bytes old = EncodeScoreFile(ThreePlayers(), kHeader);
    StartWith(old);
    f().Score = 123456;
    f().ScoreCount = 4;
    f().ScoreValues[4] = 1;
    f().ScoreNames[4] = "A much longer name to pass the limit";
    const auto table_before = f().ScoreNames;

    blocker.block(dir.path());
    std::string error;
    try {
      f().SaveScores();
    } catch (const EInOutError& e) {
      error = e.what();
    }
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
    EXPECT_EQ(got.Count, 4);
    EXPECT_EQ(got.Names[4], table_before[4]);
  }
}

// Start-up and shutdown of a form in dir, run in a child process so that
// prepare may change who the program runs as or what it sees in the folder;
// between runs after start-up, before the window closes. Gives the lines
// the child's platform recorded, or why the run cannot be made here.
struct ChildRun {
  std::string skipped;
  std::vector<std::string> lines;
};

ChildRun StartAndCloseInChild(const std::string& dir, const std::function<std::string()>& prepare,
                              const std::function<void()>& between = [] {}) {
  int fds[2];
  if (::pipe(fds) != 0) return {"no pipe", {}};
  const pid_t pid = ::fork();
  if (pid < 0) return {"no fork", {}};
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    const std::string why = prepare();
    if (!why.empty()) {
      out = "SKIP " + why;
    } else {
      HeadlessPlatform p(dir);
      {
        TForm1 form(p);
        between();
        form.Close();
      }
      for (const std::string& line : p.lines) out += line + "\n";
    }
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t put = ::write(fds[1], out.data() + done, out.size() - done);
      if (put <= 0) ::_exit(1);
      done += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  if (got.rfind("SKIP ", 0) == 0) return {got.substr(5), {}};
  ChildRun run;
  for (std::size_t at = 0, nl; (nl = got.find('\n', at)) != std::string::npos; at = nl + 1) {
    run.lines.push_back(got.substr(at, nl - at));
  }
  return run;
}

// Replacing the file by a rename must not succeed where writing into it
// would fail: a read-only file keeps its best players, whether it was
// read-only at start-up (and so read as no file) or became so later; and a
// folder that became read-only keeps the old file whole and no new one.
// Run as an ordinary user, since root passes permission bits.
TEST(ScoreFileNotRead, ReadOnlyFileOrFolderKeepsTheStoredFile) {
  enum What { kFile, kFolder };
  struct Case {
    const char* what;
    What read_only;
    bool before_start;
    const char* error;  // after the file's name
  };
  const Case cases[] = {
      {"file read-only at start-up", kFile, true, ", which could not be read: Permission denied"},
      {"file made read-only while running", kFile, false, ": Permission denied"},
      {"folder made read-only while running", kFolder, false, ": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string path = dir / "qtolv_e.dat";
    const Bytes theirs = EncodeScoreFile(ThreePlayers(), kHeader);
    WriteBytes(path, theirs);
    auto make_read_only = [&] { ::chmod(c.read_only == kFile ? path.c_str() : dir.path().c_str(), 0555); };
    if (c.before_start) make_read_only();

    const ChildRun run = StartAndCloseInChild(
        dir.path(),
        [&]() -> std::string {
          if (::geteuid() == 0) {
            if (::chown(dir.path().c_str(), 65534, 65534) != 0 || ::chown(path.c_str(), 65534, 65534) != 0 ||
                ::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
              return std::string("cannot become another user: ") + std::strerror(errno);
            }
          }
          return "";
        },
        [&] {
          if (!c.before_start) make_read_only();
        });
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;

    // Start-up says nothing; the save at shutdown is refused with the
    // reason, and the window still closes.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"message Cannot write " + path + c.error, "closed"}));
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"Temp", "qtolv_e.dat"}));
  }
}

// A stored file that start-up could not read holds best players the game
// never saw; the shutdown must not put its own empty table in their place.
TEST(ScoreFileNotRead, FileWhoseReadFailsIsNotReplacedAtShutdown) {
  test::TempDir dir;
  const std::string path = dir / "qtolv_e.dat";
  const Bytes theirs = EncodeScoreFile(ThreePlayers(), kHeader);
  WriteBytes(path, theirs);

  // A plain file whose every read fails stands over the stored one while
  // the game starts (a process's own memory file, read from address 0), and
  // is taken away before the shutdown's save.
  const ChildRun run = StartAndCloseInChild(
      dir.path(),
      [&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("/proc/self/mem", path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
          return std::string("cannot mount over the score file: ") + std::strerror(errno);
        }
        return "";
      },
      [&] { ::umount2(path.c_str(), MNT_DETACH); });
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;

  ASSERT_EQ(run.lines.size(), 3u) << ::testing::PrintToString(run.lines);
  EXPECT_EQ(run.lines[0], "message Cannot read " + path + ": Input/output error");
  EXPECT_EQ(run.lines[1], "message Cannot write " + path + ", which could not be read: Input/output error");
  EXPECT_EQ(run.lines[2], "closed");
  EXPECT_EQ(ReadBytes(path), theirs);
}

}  // namespace
}  // namespace qeb
