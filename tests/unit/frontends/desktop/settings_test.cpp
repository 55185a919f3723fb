/*
 * Tests the settings from text to disk. ParseSettings and FormatSettings are checked on strings
 * alone, SettingsPathFor on given values of the two environment variables, and the SettingsFile
 * fixture then loads, saves and tidies real files in a temporary folder. Throughout, bad input
 * costs at most the settings themselves: loading falls back to defaults and saving returns false
 * with a message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "frontends/desktop/settings.h"
#include "tests/unit/temp_dir.h"

namespace qeb {
namespace {

using namespace std::string_view_literals;

TEST(Settings, TextOfTheFile) {
  const struct {
    // A string_view with the sv suffix keeps the zero bytes inside a row; a plain literal would
    // end at the first one. In the last row the zero spoils only the fullscreen value, and scale=2
    // on the next line still counts.
    std::string_view text;
    // Fullscreen, then scale. The defaults are false and 0, where 0 is also what "auto" and
    // numbers outside 1 to 64 come to.
    Settings want;
  } cases[] = {
      {"", {}},
      {"fullscreen=true\nscale=3\n", {true, 3}},
      {"  fullscreen = yes \r\n scale= 2\r\n", {true, 2}},
      {"fullscreen=1\nscale=auto", {true, 0}},
      {"[window]\n# a comment\n; another\n\nfullscreen=on\n", {true, 0}},
      {"scale=4\nscale=2\n", {false, 2}},  // the last one counts
      // What is damaged falls back to its default; the rest still counts.
      {"fullscreen=maybe\nscale=3\n", {false, 3}},
      {"fullscreen=true\nscale=0\n", {true, 0}},
      {"fullscreen=true\nscale=65\n", {true, 0}},
      {"fullscreen=true\nscale=3.5\n", {true, 0}},
      {"fullscreen=true\nscale=-1\n", {true, 0}},
      {"fullscreen=true\nscale=99999999999999999999\n", {true, 0}},
      {"fullscreen\nscale\n=3\n", {}},
      {"Fullscreen=true\n", {}},  // keys are lower case
      {"volume=11\nfullscreen=true\n", {true, 0}},  // keys of another version are passed over
      {"fullscreen=tr", {}},                         // cut off while written by something else
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, {}},
      {"fullscreen=true\0\nscale=2\n"sv, {false, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSettings(c.text), c.want) << c.text;
  }
  // What is written must read back the same, including 0 for automatic and 64, the largest scale
  // accepted.
  for (const Settings& s : {Settings{}, Settings{true, 0}, Settings{false, 4}, Settings{true, 64}}) {
    EXPECT_EQ(ParseSettings(FormatSettings(s)), s);
  }
}

TEST(Settings, WhereTheFileIs) {
  const struct {
    const char* xdg;
    const char* home;
    const char* path;
  } cases[] = {
      {"/cfg", "/home/u", "/cfg/qeb-tolvan/settings.ini"},
      {"/cfg//", "/home/u", "/cfg/qeb-tolvan/settings.ini"},
      {nullptr, "/home/u", "/home/u/.config/qeb-tolvan/settings.ini"},
      {"", "/home/u", "/home/u/.config/qeb-tolvan/settings.ini"},
      // A relative XDG_CONFIG_HOME is invalid and ignored.
      {"cfg", "/home/u", "/home/u/.config/qeb-tolvan/settings.ini"},
  };
  for (const auto& c : cases) {
    // A null pointer stands for an unset variable and must not be streamed as text.
    EXPECT_EQ(SettingsPathFor(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)");
  }
}

// Keep tmp declared before path: members are initialised in that order, and path is built from
// tmp.
class SettingsFile : public ::testing::Test {
 protected:
  // An ofstream makes no folders, so the folder comes first. The unnamed stream closes at the end
  // of its statement, so the text is on disk before a test loads it.
  void Write(const std::string& text) {
    std::filesystem::create_directories(tmp / "qeb-tolvan");
    std::ofstream(path, std::ios::binary) << text;
  }
  test::TempDir tmp;
  std::string path = tmp / "qeb-tolvan/settings.ini";
};

TEST_F(SettingsFile, WhatCannotBeReadMeansTheDefaults) {
  EXPECT_EQ(LoadSettings(path), Settings{}) << "no file yet";
  std::filesystem::create_directories(path);
  EXPECT_EQ(LoadSettings(path), Settings{}) << "a folder in its place";
  // The folder has to go, or Write could not open a file under that name.
  std::filesystem::remove(path);
  // The long line is a comment and both settings are valid, so only the size, 70025 bytes, can
  // bring the defaults. The file is dropped whole: fullscreen=true at its start does not count
  // either.
  Write("fullscreen=true\n" + std::string(70000, '#') + "\nscale=2\n");
  EXPECT_EQ(LoadSettings(path), Settings{}) << "far larger than any settings file";
  Write("fullscreen=true\nscale=2\n");
  EXPECT_EQ(LoadSettings(path), (Settings{true, 2}));
}

TEST_F(SettingsFile, SavedWholeThroughARenameIntoAPrivateFolder) {
  std::string error;
  ASSERT_TRUE(SaveSettings(path, {true, 3}, error)) << error;
  EXPECT_EQ(LoadSettings(path), (Settings{true, 3}));
  struct stat st {};
  ASSERT_EQ(::stat((tmp / "qeb-tolvan").c_str(), &st), 0);
  // The mask leaves out the file type bits; 0700 gives access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder it made";
  // Written again over the first: still one file, no temporary left over.
  ASSERT_TRUE(SaveSettings(path, {false, 0}, error)) << error;
  EXPECT_EQ(LoadSettings(path), Settings{});
  int files = 0;
  // Each regular file adds 1, so a leftover temporary would make 2.
  for (const auto& e : std::filesystem::directory_iterator(tmp / "qeb-tolvan")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, AFolderThatCannotBeMadeIsReportedNotThrown) {
  std::ofstream(tmp / "qeb-tolvan") << "a file where the folder should be";
  std::string error;
  EXPECT_FALSE(SaveSettings(path, {true, 2}, error));
  // The wording is the C library's English text for ENOTDIR.
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

TEST_F(SettingsFile, OnlyARealFolderOfTheUsersIsReadOrWritten) {
  // The settings' folder a link to some other folder, with a file there
  // that a save would overwrite.
  test::TempDir elsewhere;
  // Values unlike the defaults, so a read through the link would show.
  std::ofstream(elsewhere / "settings.ini") << "fullscreen=true\nscale=5\n";
  std::filesystem::create_directory_symlink(elsewhere.path(), tmp / "qeb-tolvan");
  EXPECT_EQ(LoadSettings(path), Settings{}) << "read through a linked folder";
  std::string error;
  EXPECT_FALSE(SaveSettings(path, {false, 2}, error));
  // The slash binds tighter than the plus signs, so the folder's path is joined first.
  EXPECT_EQ(error, path + ": " + tmp / "qeb-tolvan" + " is a symbolic link");
  std::ifstream in(elsewhere / "settings.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fullscreen=true\nscale=5\n");
}

TEST_F(SettingsFile, ASaveKilledHalfwayLeavesNothingOnceTheGameStartsAgain) {
  Write("scale=2\n");
  // Six characters after the dot, the kind of ending mkstemp gives. The .keep file shares the
  // prefix but must survive, so cleaning up by prefix alone would fail here.
  std::ofstream(path + ".Ab3xYz") << "half";
  std::ofstream(path + ".keep") << "not a save's";
  RemoveSettingsLeftovers(path);
  EXPECT_FALSE(std::filesystem::exists(path + ".Ab3xYz"));
  EXPECT_TRUE(std::filesystem::exists(path + ".keep"));
  EXPECT_EQ(LoadSettings(path), (Settings{false, 2}));
}

}  // namespace
}  // namespace qeb
