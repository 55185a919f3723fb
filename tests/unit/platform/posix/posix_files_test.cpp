// The file layer on its own: the checks on the way to a file in the data
// folder, and the steps that write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "tests/unit/file_bytes.h"
#include "tests/unit/temp_dir.h"

namespace qeb {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

// Every name under dir, sorted, with folders' contents.
std::vector<std::string> Tree(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    names.push_back(e.path().lexically_relative(dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const Bytes kTheirs{'t', 'h', 'e', 'i', 'r', 's'};

// A folder on the way to the file that is not the game's own stops every
// step there, with one reason, and nothing beyond it is read, written or
// removed.
TEST(PosixFilesFolders, AFolderThatIsNotTheGamesOwnStopsEveryStep) {
  struct Case {
    const char* what;
    const char* folder;  // under the data folder, or "" for the data folder itself
    const char* why;
  };
  const Case cases[] = {
      {"Temp is a link", "Temp", "is a symbolic link"},
      {"the data folder is a link", "", "is a symbolic link"},
      {"Temp is another user's", "Temp", "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir tmp;
    const std::string root = tmp / "win";
    fs::create_directories(tmp / "elsewhere/Temp");
    WriteBytes(tmp / "elsewhere/Temp/file", kTheirs);
    WriteBytes(tmp / "elsewhere/file", kTheirs);
    if (std::string(c.why) == "is a symbolic link") {
      if (*c.folder) {
        fs::create_directory(root);
        fs::create_directory_symlink(tmp / "elsewhere/Temp", root + "/" + c.folder);
      } else {
        fs::create_directory_symlink(tmp / "elsewhere", root);
      }
    } else {
      fs::create_directories(root + "/" + c.folder);
      WriteBytes(root + "/" + c.folder + "/file", kTheirs);
      if (::geteuid() != 0 || ::chown((root + "/" + c.folder).c_str(), 65534, 65534) != 0) {
        std::cout << "[ SKIPPED  ] " << c.what << ": needs root\n";
        continue;
      }
    }
    const std::string folder = *c.folder ? root + "/" + c.folder : root;
    const std::string file = folder + "/file";
    const std::string why = folder + " " + c.why;
    const std::vector<std::string> before = Tree(tmp.path());

    PosixFiles files(root);
    const FileRead read = files.Read(file, FileAccess::Read, 1000);
    EXPECT_EQ(read.result, FileRead::Result::Absent);
    EXPECT_EQ(read.error, why);
    std::string error;
    EXPECT_EQ(files.BeginReplace(file, error), nullptr);
    EXPECT_EQ(error, why);
    EXPECT_EQ(files.WriteFile(file, kTheirs, error), FileStep::Create);
    EXPECT_EQ(error, why);
    EXPECT_EQ(files.CopyToNew(tmp / "elsewhere/file", folder + "/copy", error), FileCopy::Failed);
    EXPECT_EQ(error, why);
    files.RemoveLeftovers(file);
    error.clear();
    EXPECT_TRUE(files.Delete(file, error)) << "nothing of ours to delete there";
    EXPECT_EQ(error, "");

    EXPECT_EQ(Tree(tmp.path()), before);
    EXPECT_EQ(ReadBytes(tmp / "elsewhere/Temp/file"), kTheirs);
    EXPECT_EQ(ReadBytes(tmp / "elsewhere/file"), kTheirs);
  }
}

// Reading opens nothing but a plain file: a link to a device or a pipe
// would flood or stall the reader.
TEST(PosixFilesRead, OnlyAPlainFileIsRead) {
  test::TempDir tmp;
  PosixFiles files(tmp.path());
  WriteBytes(tmp / "plain", kTheirs);
  fs::create_symlink("plain", tmp / "to-plain");
  fs::create_symlink("/dev/zero", tmp / "to-device");
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", tmp / "to-pipe");
  fs::create_directory(tmp / "folder");
  const struct {
    const char* name;
    FileRead::Result result;
    const char* error;
  } cases[] = {
      {"plain", FileRead::Result::Read, ""},
      {"to-plain", FileRead::Result::Read, ""},
      {"to-device", FileRead::Result::Absent, "not a plain file"},
      {"to-pipe", FileRead::Result::Absent, "not a plain file"},
      {"pipe", FileRead::Result::Absent, "not a plain file"},
      {"folder", FileRead::Result::Absent, "Is a directory"},
      {"none", FileRead::Result::Absent, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileRead got = files.Read(tmp / c.name, FileAccess::ReadWrite, 4);
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.error, c.error);
    if (c.result == FileRead::Result::Read) {
      EXPECT_EQ(got.bytes, Bytes(kTheirs.begin(), kTheirs.begin() + 4)) << "up to the limit";
    }
  }
}

// A file behind a link is replaced in its own folder: the new file waits
// there, and one that is dropped leaves the old file and no trace.
TEST(PosixFilesReplace, ALinkedFileIsReplacedInItsOwnFolder) {
  test::TempDir tmp;
  fs::create_directory(tmp / "win");
  fs::create_directory(tmp / "sync");
  WriteBytes(tmp / "sync/table", kTheirs);
  fs::create_symlink("../sync/table", tmp / "win/table");
  PosixFiles files(tmp / "win");
  std::string error;
  {
    auto pending = files.BeginReplace(tmp / "win/table", error);
    ASSERT_NE(pending, nullptr) << error;
    EXPECT_EQ(Tree(tmp / "win"), std::vector<std::string>{"table"});
    const std::vector<std::string> sync = Tree(tmp / "sync");
    ASSERT_EQ(sync.size(), 2u);
    EXPECT_EQ(sync[1].substr(0, 6), "table.");
  }
  EXPECT_EQ(Tree(tmp / "sync"), std::vector<std::string>{"table"});
  EXPECT_EQ(ReadBytes(tmp / "sync/table"), kTheirs);

  auto pending = files.BeginReplace(tmp / "win/table", error);
  ASSERT_NE(pending, nullptr) << error;
  ASSERT_TRUE(pending->Commit(Bytes{'n', 'e', 'w'}, error)) << error;
  EXPECT_EQ(ReadBytes(tmp / "sync/table"), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(fs::read_symlink(tmp / "win/table"), "../sync/table");
  EXPECT_EQ(Tree(tmp / "sync"), std::vector<std::string>{"table"});
}

// A copy is a new private file with the very bytes; a name that is taken
// is never written over.
TEST(PosixFilesCopy, CopiesToANewFileOnly) {
  test::TempDir tmp;
  PosixFiles files(tmp.path());
  Bytes big(70000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes(tmp / "from", big);
  std::string error;
  ASSERT_EQ(files.CopyToNew(tmp / "from", tmp / "to", error), FileCopy::Done) << error;
  EXPECT_EQ(ReadBytes(tmp / "to"), big);
  EXPECT_EQ(fs::status(tmp / "to").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  WriteBytes(tmp / "taken", kTheirs);
  fs::create_symlink("taken", tmp / "link");
  for (const char* name : {"taken", "link", "to"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files.CopyToNew(tmp / "from", tmp / name, error), FileCopy::Exists);
  }
  EXPECT_EQ(ReadBytes(tmp / "taken"), kTheirs);
  EXPECT_EQ(files.CopyToNew(tmp / "none", tmp / "new", error), FileCopy::Failed);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(fs::exists(tmp / "new"));
}

}  // namespace
}  // namespace qeb
