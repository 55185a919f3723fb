// Typing a best player's name and putting it into the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/virtual_keys.h"
#include "render/glyphs.h"
#include "scores/score_file.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

namespace fs = std::filesystem;

// A game just ended with a qualifying score: the box is open on the
// playfield. (Whether a score qualifies is BeginNameEntry's business.)
class NameEntryTest : public test::FormFixture {
 protected:
  // Sets the state directly, so any score can be entered, even one that only ties the last place
  // of a full table.
  void Open(std::int32_t score, std::uint8_t level = 5) {
    f().Notebook1.PageIndex = 0;
    f().Score = score;
    f().Board.Level = level;
    f().TypedName.clear();
    f().NameEntry = true;
  }
  // Goes through FormKeyPress one character at a time, so \r in the text is Enter and \b is
  // Backspace.
  void Type(const std::string& text) {
    for (char c : text) f().FormKeyPress(c);
  }
  // Slots count from 1. Each name is made from its score, 30 becoming p30, so a name that parts
  // from its score during an insertion is noticed.
  void Table(const std::vector<std::int32_t>& scores) {
    f().ScoreCount = static_cast<std::uint8_t>(scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
      f().ScoreValues[i + 1] = scores[i];
      f().ScoreNames[i + 1] = "p" + std::to_string(scores[i]);
      f().ScoreLevels[i + 1] = static_cast<std::uint8_t>(i + 1);
    }
  }
  // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value;
  // after a failure the caller still gets d.
  ScoreFileData FileOnDisk() {
    std::ifstream in(dir / "qtolv_e.dat", std::ios::binary);
    std::vector<std::uint8_t> b(std::istreambuf_iterator<char>(in), {});
    ScoreFileData d;
    EXPECT_EQ(DecodeScoreFile(b, d), ScoreFileStatus::Valid);
    return d;
  }
  // Measures in bold, the weight in which the name is drawn in the box.
  static int Width(const std::string& s) { return GameGlyphs().Width(s, true); }
};

TEST_F(NameEntryTest, InsertionKeepsTheTableInOrderWithNewEqualScoresBelow) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> before;
    std::int32_t score;
    std::vector<std::int32_t> after;
    int slot;  // where the new entry lands
  };
  // The table holds seven. A new score goes below its equals: 20 into 30, 20, 20 lands in slot 4.
  // When the table is full the last entry drops out, so a score equal to the seventh takes its
  // slot; the values look unchanged there and only the name shows it.
  const Case cases[] = {
      {"empty table", {}, 5, {5}, 1},
      {"below one equal score", {30, 20, 10}, 20, {30, 20, 20, 10}, 3},
      {"below two equal scores", {30, 20, 20}, 20, {30, 20, 20, 20}, 4},
      {"to the top", {30}, 40, {40, 30}, 1},
      {"full table, one point above the seventh", {70, 60, 50, 40, 30, 20, 10}, 11,
       {70, 60, 50, 40, 30, 20, 11}, 7},
      {"full table, to the top", {70, 60, 50, 40, 30, 20, 10}, 100, {100, 70, 60, 50, 40, 30, 20}, 1},
      {"full table, equal to the seventh", {70, 60, 50, 40, 30, 20, 10}, 10,
       {70, 60, 50, 40, 30, 20, 10}, 7},
      {"full table, equal to the sixth", {70, 60, 50, 40, 30, 20, 10}, 20,
       {70, 60, 50, 40, 30, 20, 20}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Create();
    Table(c.before);
    Open(c.score, 9);
    // A copy from before the typing, to show later that accepting the name redrew the info box.
    const Bitmap title_before = f().Zzas.Picture;
    Type("Neo\r");

    EXPECT_FALSE(f().NameEntry);
    EXPECT_EQ(f().Notebook1.PageIndex, 1);
    EXPECT_TRUE(f().ShowScores);
    EXPECT_EQ(f().SensorLabel2.Caption, "HELP");
    EXPECT_FALSE(f().SensorLabel3.Visible || f().SensorLabel4.Visible);
    EXPECT_FALSE(title_before.Pixels() == f().Zzas.Picture.Pixels()) << "the info box shows the table";
    EXPECT_EQ(f().Label2.Caption, "Neo");
    // An ASSERT, because the loop below reads as many slots as the expected table has.
    ASSERT_EQ(f().ScoreCount, c.after.size());
    for (std::size_t i = 1; i <= c.after.size(); ++i) {
      EXPECT_EQ(f().ScoreValues[i], c.after[i - 1]) << "slot " << i;
      if (static_cast<int>(i) == c.slot) {
        EXPECT_EQ(f().ScoreNames[i], "Neo");
        EXPECT_EQ(f().ScoreLevels[i], 9);
      } else {
        // The older entries keep their names and levels with their scores.
        EXPECT_EQ(f().ScoreNames[i], "p" + std::to_string(c.after[i - 1])) << "slot " << i;
      }
    }
    // The form has not been closed yet, so this file was written by Enter itself.
    const ScoreFileData d = FileOnDisk();
    ASSERT_EQ(d.Count, f().ScoreCount);
    for (int i = 1; i <= d.Count; ++i) {
      EXPECT_EQ(d.Names[i], f().ScoreNames[i]);
      EXPECT_EQ(d.Values[i], f().ScoreValues[i]);
    }
  }
}

// A refused Enter leaves the box open and the name as typed, without a stray \r in it. B then
// joins the A already there, and the two characters are accepted.
TEST_F(NameEntryTest, EnterNeedsTwoCharacters) {
  Open(100);
  Type("A\r");
  EXPECT_TRUE(f().NameEntry);
  EXPECT_EQ(f().TypedName, "A");
  EXPECT_EQ(f().ScoreCount, 0);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_FALSE(fs::exists(dir / "qtolv_e.dat"));

  Type("B\r");
  EXPECT_FALSE(f().NameEntry);
  EXPECT_EQ(f().ScoreCount, 1);
  EXPECT_EQ(f().ScoreNames[1], "AB");
}

TEST_F(NameEntryTest, BackspaceRemovesOneCharacterAndNothingOnAnEmptyName) {
  Open(100);
  // Backspace on an empty name must neither fail nor close the box.
  Type("\b");
  EXPECT_EQ(f().TypedName, "");
  EXPECT_TRUE(f().NameEntry);
  Type("Abc\b");
  EXPECT_EQ(f().TypedName, "Ab");
  EXPECT_EQ(f().Label2.Caption, "Ab");
}

TEST_F(NameEntryTest, PrintableCharactersGoInAndOtherControlsDoNot) {
  Open(100);
  // Codes from 32 up go in, 0x7F included; tab, escape, 0x01 and newline stay out. Where char is
  // signed, 0xE9 and 0xFF are negative, so a plain signed comparison with 32 would lose them.
  const std::string typed = {'a', ' ', '\t', '\x1b', '\x01', '\xE9', '\x7F', '\xFF', '\n'};
  Type(typed);
  // Code page 1252 bytes, kept as they are.
  EXPECT_EQ(f().TypedName, std::string("a \xE9\x7F\xFF"));
}

TEST_F(NameEntryTest, NameStopsGrowingOnceItIs83PixelsWide) {
  Open(100);
  // Far more letters than fit, so that the width and not the end of the input stops the name; the
  // size check below 40 confirms it.
  Type(std::string(40, 'W'));
  const std::string& name = f().TypedName;
  ASSERT_GE(name.size(), 2u);
  // The width is tested before each character, so the last one accepted
  // may carry the name past the limit, and nothing comes after it.
  EXPECT_LT(Width(name.substr(0, name.size() - 1)), 83);
  EXPECT_GE(Width(name), 83);
  EXPECT_LT(name.size(), 40u);

  // Narrower letters fit again once there is room.
  Type("\bi");
  // Backspace took off the W that had passed the limit. The rest is under 83 again, which lets the
  // i in.
  EXPECT_EQ(f().TypedName.back(), 'i');
}

TEST_F(NameEntryTest, EveryKeyRedrawsTheBoxWithTheNameAndCursor) {
  Open(100);
  // Something stale where the box goes, which the redraw must cover.
  f().Pad.Picture.FillRect({40, 130, 190, 190}, 0x123456);
  const int presents = platform->presents;
  Type("Ab");

  // Starts from the Pad as it is now and draws the box once more. If the redraw was right this
  // changes nothing; any stale colour left inside the box would differ.
  Bitmap want = f().Pad.Picture;
  TCanvas c(want);
  c.CopyRect({50, 140, 177, 183}, f().Pic.Picture, kNameBox);
  // A clear brush draws the letters without a background, so the box picture stays visible around
  // them.
  c.Brush.SetStyle(TBrushStyle::bsClear);
  c.Font.Color = clWhite;
  c.Font.Bold = true;
  // The underscore is the cursor: it is drawn after the name but is not part of TypedName.
  c.TextOut(62, 163, "Ab_");
  EXPECT_TRUE(want.Pixels() == f().Pad.Picture.Pixels());
  // One present for each key, so two for A and b.
  EXPECT_EQ(platform->presents, presents + 2);

  // A key that changes nothing still redraws.
  f().Pad.Picture.FillRect({50, 140, 177, 183}, 0x123456);
  Type("\x01");
  // The expected picture still holds because 0x01 left the name as Ab. Had the key skipped the
  // redraw, the painted rectangle would remain.
  EXPECT_TRUE(want.Pixels() == f().Pad.Picture.Pixels());
}

// Open is not called, so NameEntry is off and even Enter must not add an entry.
TEST_F(NameEntryTest, TypingOutsideNameEntryDoesNothing) {
  const Bitmap before = f().Pad.Picture;
  Type("Ab\r");
  EXPECT_EQ(f().TypedName, "");
  EXPECT_EQ(f().ScoreCount, 0);
  EXPECT_TRUE(before.Pixels() == f().Pad.Picture.Pixels());
  EXPECT_EQ(platform->presents, 0);
}

TEST_F(NameEntryTest, EnterHeldDownReachesTheTitlePageAndStartsAGame) {
  Open(100);
  Type("Ab");
  // A key press arrives as key-down first and character second, so this comes while the box is
  // still open.
  f().FormKeyDown(vkReturn);  // the key-down that came with the accepting Enter: ignored
  EXPECT_TRUE(f().NameEntry);
  // Accepting the name switches to the title page, where Enter means start. That is why the next
  // repeat begins a game.
  f().FormKeyPress(chEnter);
  ASSERT_EQ(f().Notebook1.PageIndex, kTitlePage);
  f().FormKeyDown(vkReturn);  // its key repeat, now on the title page
  EXPECT_EQ(f().Notebook1.PageIndex, kGamePage);
}

TEST_F(NameEntryTest, FailedSaveStillShowsTheTitlePageAndTheNextSaveKeepsTheName) {
  // A folder where the file goes: the save cannot rename over it.
  fs::create_directory(dir / "qtolv_e.dat");
  Open(4321, 7);
  const Bitmap title_before = f().Zzas.Picture;
  Type("Vera\r");

  // The failed save is reported in exactly one line, and the entry stays in the table in memory.
  ASSERT_EQ(platform->lines.size(), 1u);
  EXPECT_NE(platform->lines[0].find("Is a directory"), std::string::npos) << platform->lines[0];
  EXPECT_FALSE(f().NameEntry);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
  EXPECT_TRUE(f().ShowScores);
  EXPECT_EQ(f().SensorLabel2.Caption, "HELP");
  EXPECT_FALSE(title_before.Pixels() == f().Zzas.Picture.Pixels()) << "the info box shows the table";
  ASSERT_EQ(f().ScoreCount, 1);
  EXPECT_EQ(f().ScoreNames[1], "Vera");

  fs::remove(dir / "qtolv_e.dat");
  // Close saves the table again. With the folder gone it succeeds, and name, score and level all
  // reach the file.
  f().Close();
  const ScoreFileData d = FileOnDisk();
  ASSERT_EQ(d.Count, 1);
  EXPECT_EQ(d.Names[1], "Vera");
  EXPECT_EQ(d.Values[1], 4321);
  EXPECT_EQ(d.Levels[1], 7);
}

TEST_F(NameEntryTest, ClosingWhileTypingLosesTheName) {
  Open(100);
  Type("Half");
  f().Close();
  // Close writes the table but does not act as Enter: text still in TypedName has no slot yet, so
  // the saved count is 0.
  EXPECT_EQ(FileOnDisk().Count, 0);
}

}  // namespace
}  // namespace qeb
