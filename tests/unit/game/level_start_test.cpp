// Starting a game and starting a board: where paddle and ball go, what each
// level sets, the paddle classes, and what a board start must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level_table.h"
#include "game/random.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

using test::FormFixture;

// One form lives through a whole test, so what a board start does not set carries over from the
// board before. Several tests below depend on that.
class LevelStart : public FormFixture {
 protected:
  // Starts board level the way the hidden mode's level command does.
  void StartBoard(int level) {
    // ZZasClick is bypassed, so the page is set by hand, while the lives and the paddle class stay
    // whatever the test left in the form.
    f().Notebook1.PageIndex = 0;
    f().Board.Level = static_cast<std::uint8_t>(level);
    f().Dispatch([this] { f().StartLevel(); });
  }
  // Compares the pad, from its fixed emblem corner at 86, 100, with the atlas picture at ex, ey.
  // One differing pixel is enough to fail.
  bool EmblemAreaMatchesAtlas(int ex, int ey) {
    const TRect emblem = Emblems(ex, ey);
    for (int y = 0; y < emblem.Height(); ++y)
      for (int x = 0; x < emblem.Width(); ++x)
        if (f().Pad.Picture.Pixel(86 + x, 100 + y) != f().Pic.Picture.Pixel(emblem.Left + x, emblem.Top + y))
          return false;
    return true;
  }
  // Guards the tests for a missing emblem: if the atlas picture were itself black, a black pad
  // would prove nothing.
  bool AtlasEmblemIsBlack(int ex, int ey) {
    const TRect emblem = Emblems(ex, ey);
    for (int y = emblem.Top; y < emblem.Bottom; ++y)
      for (int x = emblem.Left; x < emblem.Right; ++x)
        if (f().Pic.Picture.Pixel(x, y) != clBlack) return false;
    return true;
  }
  // The emblem's place on the pad is 50 x 47 pixels, x 86 to 135 and y 100 to 146.
  bool EmblemAreaBlack() {
    for (int y = 100; y < 147; ++y)
      for (int x = 86; x < 136; ++x)
        if (f().Pad.Picture.Pixel(x, y) != clBlack) return false;
    return true;
  }
};

// A fresh generator gives 0 for both draws, so the paddle starts at 62 + 0, the ball at 75 + 0,
// and the direction is 1 + 0, which is dirLeft.
TEST_F(LevelStart, FirstGameAfterStartUpAlwaysBeginsTheSameWay) {
  f().SoundOn = true;
  // Emptied so that the first line found below is the first sound of this start.
  platform->lines.clear();
  f().Dispatch([this] { f().ZZasClick(); });
  const TForm1& g = f();
  EXPECT_EQ(g.Notebook1.PageIndex, 0);
  EXPECT_EQ(g.PaddleX, 62);
  EXPECT_EQ(g.BallX, 75);
  EXPECT_EQ(g.BallY, 170);
  EXPECT_EQ(g.PrevBallX, 75);
  EXPECT_EQ(g.PrevBallY, 170);
  EXPECT_EQ(g.BallDirX, dirLeft);
  EXPECT_EQ(g.BallDirY, dirUp);
  EXPECT_EQ(g.Board.Lives, 3);
  EXPECT_EQ(g.Board.Level, 1);
  EXPECT_EQ(g.PaddleSize, 2);
  EXPECT_EQ(g.Paddle.Width, 37);
  EXPECT_EQ(g.Paddle.SpriteX, 0);
  EXPECT_TRUE(g.Waiting);
  EXPECT_TRUE(g.BallHeld);
  EXPECT_EQ(g.Board.Cells, LevelTable[1]);
  ASSERT_FALSE(platform->lines.empty());
  EXPECT_EQ(platform->lines.front(), "sound 4");
}

TEST_F(LevelStart, DrawsPositionFirstThenDirectionFromTheOneRandomSequence) {
  // Start a few boards in a row; each takes exactly two draws, in order.
  TRandom oracle;
  // The oracle begins at the form's own seed and then steps beside it through all five boards.
  oracle.Seed = f().Random.Seed;
  for (int level : {1, 2, 7, 1, 15}) {
    SCOPED_TRACE(level);
    // Two separate statements fix the order of the draws. Swapping them would give both bounds a
    // different random number.
    const std::uint32_t s = oracle.Below(50);
    const std::uint32_t dir = 1 + oracle.Below(2);
    StartBoard(level);
    EXPECT_EQ(f().PaddleX, 62 + static_cast<int>(s));
    EXPECT_EQ(f().BallX, 75 + static_cast<int>(s));
    EXPECT_EQ(f().BallX - f().PaddleX, 13);
    EXPECT_EQ(f().BallDirX, dir);
    EXPECT_EQ(f().BallDirY, dirUp);
    // Equal seeds after each start show that no further draw was taken. One extra draw would shift
    // every later board.
    EXPECT_EQ(f().Random.Seed, oracle.Seed);
  }
}

// Every value set here differs from what a new game must show, so one that is not reset is
// noticed. Board 9 stands for a game given up midway.
TEST_F(LevelStart, NewGameStartsFreshWhateverThePreviousGameLeft) {
  StartBoard(9);
  f().Board.Lives = 7;
  f().PaddleSize = 3;
  f().SetPaddleSize(3);
  f().Score = 4321;
  f().Capsules[4] = {3, 50, 2, true};
  f().NextLevelDelay = 12;  // a countdown left from the boss round
  f().Dispatch([this] { f().ZZasClick(); });
  EXPECT_EQ(f().Board.Level, 1);
  EXPECT_EQ(f().Board.Lives, 3);
  EXPECT_EQ(f().PaddleSize, 2);
  EXPECT_EQ(f().Paddle.Width, 37);
  EXPECT_EQ(f().Score, 0);
  EXPECT_FALSE(f().Capsules[4].Active);
  EXPECT_EQ(f().NextLevelDelay, 0);
}

// One row per board with the values expected after its start. The marks -1 and 0 stand for fields
// that the start must not touch.
struct LevelRow {
  int level;
  int emblemX;  // -1: left as it was
  int emblemY;
  int ballStep;  // 0: left as it was
  int paddleStep;
};

// Boards 1 to 12 take their emblem from two atlas rows of six, at y 82 and y 143. From board 13 on
// only EmblemY is still set. The paddle step rises to 9 on boards 11 to 15 and returns to 6 on
// board 16.
TEST_F(LevelStart, AppliesEachLevelsSettings) {
  const LevelRow rows[] = {
      {1, 11, 82, 4, 6},     {2, 69, 82, 5, 6},     {3, 127, 82, 5, 6},    {4, 187, 82, 5, 6},
      {5, 247, 82, 5, 6},    {6, 307, 82, 5, 6},    {7, 11, 143, 5, 6},    {8, 69, 143, 5, 6},
      {9, 127, 143, 5, 6},   {10, 187, 143, 5, 6},  {11, 247, 143, 6, 9},  {12, 307, 143, 6, 9},
      {13, -1, 143, 6, 9},   {14, -1, 143, 6, 9},   {15, -1, 143, 6, 9},   {16, -1, 143, 0, 6},
      {17, -1, 143, 0, 6},   {18, -1, 143, 0, 6},   {19, -1, 143, 0, 6},   {20, -1, 143, 0, 6},
  };
  for (const LevelRow& r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level);
    // Values no level sets, so "left as it was" shows.
    f().EmblemX = 999;
    f().EmblemY = 999;
    f().BallStep = 3;
    f().PaddleStep = 1;
    // Not 0, so that the reset on board 1 can be told from a score that was kept.
    f().Score = 555;
    StartBoard(r.level);
    EXPECT_EQ(f().EmblemX, r.emblemX < 0 ? 999 : r.emblemX);
    EXPECT_EQ(f().EmblemY, r.emblemY);
    EXPECT_EQ(f().BallStep, r.ballStep == 0 ? 3 : r.ballStep);
    EXPECT_EQ(f().PaddleStep, r.paddleStep);
    EXPECT_EQ(f().Score, r.level == 1 ? 0 : 555) << "the score is reset on board 1 only";
    EXPECT_EQ(f().Board.Cells, LevelTable[r.level]);
    EXPECT_TRUE(f().Waiting);
    EXPECT_TRUE(f().BallHeld);
  }
}

// The class drops by one on these two boards and stops at 1. Board 1 keeps a class of 3: going
// back to class 2 belongs to ZZasClick, not to the board start.
TEST_F(LevelStart, ShrinksThePaddleOnBoardsFourAndThirteenOnly) {
  struct Case {
    int level, before, after, width;
  };
  const Case cases[] = {
      {4, 3, 2, 37}, {4, 2, 1, 31}, {4, 1, 1, 31}, {13, 3, 2, 37}, {13, 2, 1, 31}, {13, 1, 1, 31},
      {1, 3, 3, 44}, {3, 3, 3, 44}, {5, 2, 2, 37}, {12, 3, 3, 44}, {14, 3, 3, 44}, {15, 1, 1, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " from class " << c.before);
    // Only the class is written, not the paddle record, so the width checked below must come from
    // the board start itself.
    f().PaddleSize = static_cast<std::uint8_t>(c.before);
    StartBoard(c.level);
    EXPECT_EQ(f().PaddleSize, c.after);
    EXPECT_EQ(f().Paddle.Width, c.width);
  }
}

TEST_F(LevelStart, AGameWithoutWidePaddlePlaysFromBoardFourWithClassOne) {
  f().Dispatch([this] { f().ZZasClick(); });
  // The boards run in order because each start works on the class left by the one before. Class 2
  // becomes 1 on board 4, and board 13 finds 1 and keeps it.
  for (int level = 2; level <= 13; ++level) StartBoard(level);
  EXPECT_EQ(f().PaddleSize, 1);
  EXPECT_EQ(f().Paddle.Width, 31);
  EXPECT_EQ(f().Paddle.SpriteX, 37);
}

// The largest allowed x is 224 - 2 - width: 178 for class 3, 185 for class 2 and 191 for class 1.
// A paddle further left is not moved. A class outside 1 to 3 leaves width and sprite as they were,
// and PaddleSize ends at the nearest valid class.
TEST(SetPaddleSize, AppliesTheClassAndKeepsThePaddleInsideTheRightWall) {
  struct Case {
    int paddleX, paddleSize, arg;
    int wantX, wantWidth, wantSpriteX, wantSize;
  };
  const Case cases[] = {
      {190, 3, 3, 178, 44, 68, 3},  // widened near the right wall
      {190, 2, 2, 185, 37, 0, 2},
      {190, 1, 1, 190, 31, 37, 1},  // 191 is still inside for class 1
      {191, 1, 1, 191, 31, 37, 1},
      {192, 1, 1, 191, 31, 37, 1},
      {0, 3, 3, 0, 44, 68, 3},
      {100, 0, 0, 100, 99, 7, 1},    // no such class: the paddle record stays
      {100, 4, 4, 100, 99, 7, 3},
      {180, 9, 9, 123, 99, 7, 3},    // the kept width still bounds it: 224 - 2 - 99
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.paddleX << ", class " << c.arg);
    // A new form for each case, so no paddle record carries over. The form uses the platform and
    // the platform the directory, so they are declared in that order and destroyed in reverse.
    test::TempDir dir;
    HeadlessPlatform platform(dir.path());
    TForm1 form(platform);
    // Width 99 and sprite 7 belong to no class, so they survive only if the record was not
    // written.
    form.Paddle = {99, 7};
    form.PaddleX = c.paddleX;
    form.PaddleSize = static_cast<std::uint8_t>(c.paddleSize);
    form.SetPaddleSize(static_cast<std::uint8_t>(c.arg));
    EXPECT_EQ(form.Paddle.Width, c.wantWidth);
    EXPECT_EQ(form.Paddle.SpriteX, c.wantSpriteX);
    EXPECT_EQ(form.PaddleX, c.wantX);
    EXPECT_EQ(form.PaddleSize, c.wantSize);
  }
}

TEST_F(LevelStart, ClearsTheBoardStateAndLeavesTheRestAlone) {
  StartBoard(3);
  TForm1& g = f();
  // Slots count from 1, and all of them are filled so that a loop ending one short would show.
  for (int i = 1; i <= kCapsuleSlots; ++i) g.Capsules[i] = {static_cast<std::uint8_t>(i), 40, 3, true};
  g.NameEntry = g.BossActive = g.BossPending = g.AdvancePending = true;
  g.NextLevelDelay = 37;
  // From here on the values must survive the start. Lives is 6 and not 3, so a reset to the new
  // game's value would be seen.
  g.Board.Lives = 6;
  g.NetSeconds = 17;
  g.BossFrame = 9;
  g.PaddleMove = moveRight;
  g.CheatState = 2;
  g.AutoMove = true;
  g.ScoreCount = 4;
  StartBoard(8);
  for (int i = 1; i <= kCapsuleSlots; ++i) EXPECT_FALSE(g.Capsules[i].Active) << "capsule slot " << i;
  EXPECT_FALSE(g.NameEntry);
  EXPECT_FALSE(g.BossActive);
  EXPECT_FALSE(g.BossPending);
  EXPECT_FALSE(g.AdvancePending);
  EXPECT_EQ(g.NextLevelDelay, 0) << "a countdown left running must not make the new board jump ahead";
  EXPECT_EQ(g.Board.Lives, 6);
  EXPECT_EQ(g.NetSeconds, 17);
  EXPECT_EQ(g.BossFrame, 9);
  EXPECT_EQ(g.PaddleMove, moveRight);
  EXPECT_EQ(g.CheatState, 2);
  EXPECT_TRUE(g.AutoMove);
  EXPECT_EQ(g.ScoreCount, 4);
}

// During play the cells change, so the form needs its own copy. Clearing that copy must not reach
// the table.
TEST_F(LevelStart, BoardIsCopiedSoARestartBringsItBackWhole) {
  StartBoard(8);
  f().Board.Cells.fill(0);
  StartBoard(8);
  EXPECT_EQ(f().Board.Cells, LevelTable[8]);
  // Needed beside the check above: if both shared one array, table and board would be equal even
  // when all zero.
  EXPECT_NE(LevelTable[8][0], 0) << "the table itself was not written";
}

TEST_F(LevelStart, ClearsThePlayfieldInsideAFrameOpenAtTheBottom) {
  // A colour the board start does not use, so any pixel it fails to repaint can be counted at the
  // end.
  f().Pad.Picture.Fill(0xABCDEF);
  StartBoard(2);
  const Bitmap& p = f().Pad.Picture;
  for (int x = 0; x < 224; ++x) {
    EXPECT_EQ(p.Pixel(x, 0), 0x0000FFu) << "top edge at x " << x;
    // Row 208 is the last one. Only its two corners belong to the frame, as the side edges run
    // down to it.
    EXPECT_EQ(p.Pixel(x, 208), (x == 0 || x == 223) ? 0x0000FFu : clBlack) << "bottom edge at x " << x;
  }
  for (int y = 0; y < 208; ++y) {
    EXPECT_EQ(p.Pixel(0, y), 0x0000FFu) << "left edge at y " << y;
    EXPECT_EQ(p.Pixel(223, y), 0x0000FFu) << "right edge at y " << y;
  }
  EXPECT_EQ(std::count(p.Pixels().begin(), p.Pixels().end(), 0xABCDEFu), 0);
}

TEST_F(LevelStart, ShowsTheEmblemOnBoardsOneToTwelveOnly) {
  // The order matters: from board 13 on EmblemX keeps the 307 of board 12, so the coordinates
  // still point at a real picture.
  for (int level = 1; level <= kClosingBoard; ++level) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    StartBoard(level);
    if (level <= kZodiacBoards) {
      EXPECT_TRUE(EmblemAreaMatchesAtlas(f().EmblemX, f().EmblemY));
    } else {
      // The emblem of the board before is a picture, so one drawn here would show.
      ASSERT_FALSE(AtlasEmblemIsBlack(f().EmblemX, f().EmblemY));
      EXPECT_TRUE(EmblemAreaBlack());
    }
  }
}

}  // namespace
}  // namespace qeb
