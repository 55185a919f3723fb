// Finished boards, the flash brick, the boss round, the countdown, the bonus
// boards and the closing screen.
#include "app/virtual_keys.h"
#include "tests/unit/rules_fixture.h"

namespace qeb::test {
namespace {

using Completion = RulesFixture;

// A ball that hits cell (5, 4) from below on the next tick.
#define HIT_5_4() Ball(85, 47, dirRight, dirUp)

TEST_F(Completion, OrdinaryBoardIsFinishedWhenOnlySteelRemains) {
  f().Board.Level = 7;
  Cell(5, 4) = 1;
  Cell(2, 2) = 11;
  Cell(9, 7) = 11;
  HIT_5_4();
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Level, 8);
  EXPECT_EQ(f().Board.Cells, LevelTable[8]);
  EXPECT_TRUE(f().Waiting && f().BallHeld);
  EXPECT_EQ(f().BallY, 170) << "back on the paddle";
}

TEST_F(Completion, AnyOtherCodeKeepsAnOrdinaryBoardInPlay) {
  for (int code : {1, 21, 41, 51, 73, 80}) {
    SCOPED_TRACE(code);
    f().Board.Level = 7;
    f().Board.Cells.fill(0);
    Cell(5, 4) = 1;
    Cell(9, 7) = static_cast<std::uint8_t>(code);
    HIT_5_4();
    f().Timer1Timer();
    EXPECT_EQ(f().Board.Level, 7);
    EXPECT_FALSE(f().Waiting);
  }
}

TEST_F(Completion, BoardTwelveLeadsToBoardThirteen) {
  f().Board.Level = 12;
  Cell(5, 4) = 1;
  HIT_5_4();
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Level, 13);
  EXPECT_EQ(f().Board.Cells[38], 44) << "the flash brick in cell (6, 4)";
}

TEST_F(Completion, BoardThirteenIsNeverFinishedByClearingIt) {
  f().Board.Level = 13;
  Cell(5, 4) = 1;
  HIT_5_4();
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Level, 13);
  EXPECT_FALSE(f().Waiting);
}

// Cell (6, 4) spans x 102..121, y 33..42; hit from below.
TEST_F(Completion, FlashBrickHitsFlashTheFieldAndTheSecondArmsTheBoss) {
  f().Board.Level = 13;
  f().Board.Cells = LevelTable[13];
  ASSERT_EQ(Cell(6, 4), 44);
  struct Step {
    int code;
    int points;
    bool pending;
    bool flash;
  };
  const Step steps[] = {{43, 86 + 19, false, true}, {42, 84 + 19, true, true}, {41, 82 + 19, true, true}, {41, 0, true, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    f().Board.Cells[77] = 1;  // something for the flash to empty
    f().FlashTicks = 0;
    f().Pad.Picture.SetPixel(200, 120, 0x123456);
    const int before = f().Score;
    Ball(105, 47, dirRight, dirUp);
    f().Timer1Timer();
    EXPECT_EQ(Cell(6, 4), s.code);
    EXPECT_EQ(f().Score - before, s.points);
    EXPECT_EQ(f().BossPending, s.pending);
    EXPECT_EQ(f().Board.Cells[77], s.flash ? 0 : 1);
    if (s.flash) {
      EXPECT_EQ(f().Pad.Picture.Pixel(200, 120), clWhite);
      EXPECT_EQ(f().Pad.Picture.Pixel(0, 0), 0x0000FFu);
      EXPECT_EQ(f().Pad.Picture.Pixel(100, 208), 0x0000FFu) << "the outline closes along the bottom";
      EXPECT_EQ(f().Pad.Picture.Pixel(223, 100), 0x0000FFu);
      EXPECT_EQ(f().Pad.Picture.Pixel(100, 207), clWhite);
      EXPECT_TRUE(PadShowsAtlas(kFlashBrickSprite, 102, 33));
    }
    EXPECT_EQ(f().Board.Level, 13);
  }
}

TEST_F(Completion, BossRoundBeginsOnceTheBallIsBelow150) {
  f().Board.Level = 13;
  f().Board.Cells = LevelTable[13];
  f().BossPending = true;
  f().NetSeconds = 25;
  f().Capsules[1] = {3, 60, 1, true};
  Cell(5, 7) = 3;  // where the boss's walls leave the cell empty
  f().DrawBricks();
  ASSERT_NE(f().Pad.Picture.Pixel(110, 33), clBlack) << "the flash brick";
  ASSERT_NE(f().Pad.Picture.Pixel(85, 70), clBlack) << "the brick in cell (5, 7)";
  Ball(50, 150, dirRight, dirDown, 5);
  f().Timer1Timer();
  EXPECT_FALSE(f().BossActive) << "150 is not below 150";
  EXPECT_EQ(f().Board.Level, 13);

  f().Timer1Timer();  // starts at 155
  EXPECT_TRUE(f().BossActive);
  EXPECT_FALSE(f().BossPending);
  EXPECT_EQ(f().Board.Level, 14);
  EXPECT_EQ(f().Board.Cells, LevelTable[14]);
  EXPECT_EQ(f().BallStep, 6);
  EXPECT_EQ(f().PaddleStep, 9);
  EXPECT_EQ(f().BossFrame, 1) << "frame 1 is the first one drawn";
  EXPECT_EQ(f().BallX, 61) << "the ball flies on, at the new speed";
  EXPECT_EQ(f().BallY, 161);
  EXPECT_TRUE(f().Capsules[1].Active);
  EXPECT_FALSE(f().Waiting);
  // Board 13's remains in the middle, where the boss now sits, are wiped:
  // the cells are drawn before the round begins.
  EXPECT_EQ(f().Pad.Picture.Pixel(110, 33), clBlack);
  EXPECT_EQ(f().Pad.Picture.Pixel(85, 70), clBlack);
}

TEST_F(Completion, BossFramesCycleOnePerTick) {
  f().EnterBossRound();
  f().NetSeconds = 25;
  Ball(50, 120, dirRight, dirDown);
  std::vector<int> frames;
  for (int i = 0; i < 23; ++i) {
    f().Timer1Timer();
    frames.push_back(f().BossFrame);
  }
  std::vector<int> expected;
  for (int i = 1; i <= 20; ++i) expected.push_back(i);
  expected.insert(expected.end(), {0, 1, 2});
  EXPECT_EQ(frames, expected);
  // Frame 2 of the strip at (94, 35).
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 35; ++x)
      ASSERT_EQ(f().Pad.Picture.Pixel(94 + x, 35 + y), f().PBoss.Picture.Pixel(x, 70 + y)) << x << "," << y;
}

TEST_F(Completion, BossDeflectionDrawsOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    bool boss;
    int x, y;  // after the move (right, down, step 5)
    std::uint8_t dy;
    bool draws;
  };
  const Case cases[] = {
      {"all hold", true, 100, 70, dirDown, true},
      {"no boss", false, 100, 70, dirDown, false},
      {"too low", true, 100, 71, dirDown, false},
      {"too far left", true, 15, 60, dirDown, false},
      {"just right of the left limit", true, 16, 60, dirDown, true},
      {"too far right", true, 209, 60, dirDown, false},
      {"just left of the right limit", true, 208, 60, dirDown, true},
      {"rising", true, 100, 60, dirUp, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    f().Board.Cells.fill(0);
    f().BossActive = k.boss;
    const int y0 = k.dy == dirDown ? k.y - 5 : k.y + 5;
    Ball(k.x - 5, y0, dirRight, k.dy);
    TRandom r = f().Random;
    const bool turn = r.Below(7) == 0;
    const std::uint32_t before = f().Random.Seed;
    f().Timer1Timer();
    EXPECT_EQ(f().Random.Seed, k.draws ? r.Seed : before);
    EXPECT_EQ(f().BallDirX, k.draws && turn ? dirLeft : dirRight);
  }
}

TEST_F(Completion, BossDeflectionTurnsTheBallOnAZero) {
  f().BossActive = true;
  // Find a seed whose next draw below 7 is 0.
  TRandom r;
  while (true) {
    TRandom probe = r;
    if (probe.Below(7) == 0) break;
    r.Below(7);
  }
  f().Random = r;
  Ball(95, 55, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_EQ(f().BallDirX, dirLeft);
  EXPECT_EQ(SoundLines(), (std::vector<std::string>{"sound 1"}));
}

// The deflection test comes before the brick scan: in a tick that does both,
// the turn takes the first number and the target's points the second.
// Cell (4, 5) spans x 62..81, y 43..52; the ball comes at it from inside the
// boss's walls while it is high enough to be thrown sideways.
TEST_F(Completion, DeflectionDrawsBeforeTheTargetHitInTheSameTick) {
  for (std::uint32_t seed : {0u, 5u, 77u, 1234567u}) {
    SCOPED_TRACE(seed);
    f().EnterBossRound();
    f().Random.Seed = seed;
    TRandom oracle = f().Random;
    const bool turn = oracle.Below(7) == 0;
    const int points = static_cast<int>(oracle.Below(300)) + 1111;
    ASSERT_EQ(Cell(4, 5), 70);
    f().Score = 0;
    Ball(84, 44, dirLeft, dirDown);  // moves to (79, 49)
    f().Timer1Timer();
    EXPECT_EQ(Cell(4, 5), 72);
    EXPECT_EQ(f().Score, points);
    EXPECT_EQ(f().Random.Seed, oracle.Seed) << "two numbers, no more";
    // A turn first sends it right; the side hit then turns it again.
    EXPECT_EQ(f().BallDirX, turn ? dirLeft : dirRight);
    EXPECT_EQ(f().BallDirY, dirDown);
  }
}

TEST_F(Completion, BossRoundNudgesTheBallRightOnEachPaddleBounce) {
  struct Case {
    bool boss;
    int x;  // after the move (left by 5)
    int endX;
  };
  const Case cases[] = {{true, 100, 102}, {true, 213, 215}, {true, 214, 214}, {false, 100, 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    f().BossActive = k.boss;
    f().Board.Cells = LevelTable[14];
    f().PaddleX = k.x - 10;
    Ball(k.x + 5, 180, dirLeft, dirDown);
    f().Timer1Timer();
    EXPECT_EQ(f().BallY, 181);
    EXPECT_EQ(f().BallX, k.endX);
  }
}

TEST_F(Completion, BossIsBeatenWhenBothTargetsAreHitAndBoardFifteenFollows50TicksLater) {
  f().EnterBossRound();
  f().Board.Lives = 11;
  // Only the two targets and the walls remain relevant; put a target where
  // a ball from below hits it.
  const int walls = static_cast<int>(std::count_if(f().Board.Cells.begin(), f().Board.Cells.end(),
                                                   [](std::uint8_t c) { return c >= 51 && c <= 68; }));
  ASSERT_GT(walls, 0);
  for (auto& c : f().Board.Cells)
    if (c == 70 || c == 71) c = 0;
  Cell(5, 4) = 70;
  Cell(2, 1) = 71;
  HIT_5_4();
  const int s0 = f().Score;
  f().Timer1Timer();
  EXPECT_EQ(Cell(5, 4), 72);
  EXPECT_GE(f().Score - s0, 1111);
  EXPECT_LE(f().Score - s0, 1410);
  EXPECT_TRUE(f().BossActive) << "one target still lit";

  Cell(2, 1) = 73;  // the other one hit too
  Cell(5, 4) = 71;
  HIT_5_4();
  f().Timer1Timer();
  EXPECT_FALSE(f().BossActive);
  EXPECT_EQ(f().NextLevelDelay, 50);
  EXPECT_EQ(f().Board.Level, 14);

  // A hit target gives nothing and finishes nothing.
  HIT_5_4();
  const int s1 = f().Score;
  f().Timer1Timer();
  EXPECT_EQ(Cell(5, 4), 73);
  EXPECT_EQ(f().Score, s1);
  EXPECT_EQ(f().NextLevelDelay, 49);

  f().NetSeconds = 25;
  Ball(50, 120, dirRight, dirDown);
  for (int i = 0; i < 48; ++i) f().Timer1Timer();
  EXPECT_EQ(f().NextLevelDelay, 1);
  EXPECT_EQ(f().Board.Level, 14);
  EXPECT_FALSE(f().Waiting);
  f().Timer1Timer();
  EXPECT_EQ(f().NextLevelDelay, 0);
  EXPECT_EQ(f().Board.Level, 15);
  EXPECT_EQ(f().Board.Cells, LevelTable[15]);
  EXPECT_TRUE(f().Waiting && f().BallHeld);
}

TEST_F(Completion, CountdownStopsWhilePlayIsSuspended) {
  f().Board.Level = 14;
  f().NextLevelDelay = 2;
  f().Waiting = true;  // pause
  for (int i = 0; i < 10; ++i) f().Timer1Timer();
  EXPECT_EQ(f().NextLevelDelay, 2);
}

TEST_F(Completion, BonusBoardIsCopiedInBelow150WithTheBallMoving) {
  f().Board.Level = 15;
  Cell(5, 4) = 1;
  Cell(7, 7) = 11;
  f().Capsules[2] = {8, 40, 3, true};
  HIT_5_4();
  f().Timer1Timer();
  EXPECT_TRUE(f().AdvancePending);
  EXPECT_EQ(f().Board.Level, 15);
  EXPECT_FALSE(f().Waiting);

  f().NetSeconds = 25;
  Ball(60, 146, dirRight, dirDown, 4);
  f().Timer1Timer();  // 146
  f().Timer1Timer();  // 150
  EXPECT_EQ(f().Board.Level, 15);
  f().Timer1Timer();  // 154: copied in
  EXPECT_FALSE(f().AdvancePending);
  EXPECT_EQ(f().Board.Level, 16);
  EXPECT_EQ(f().Board.Cells, LevelTable[16]);
  EXPECT_EQ(f().BallStep, 6);
  EXPECT_EQ(f().PaddleStep, 9);
  EXPECT_EQ(f().BallX, 74);
  EXPECT_EQ(f().BallY, 160);
  EXPECT_FALSE(f().Waiting || f().BallHeld);
  EXPECT_TRUE(f().Capsules[2].Active);
}

TEST_F(Completion, LastBonusBoardLeadsToTheClosingScreen) {
  struct Case {
    const char* name;
    int score;
    bool nameEntry;
  };
  const Case cases[] = {{"no place among the best", 0, false}, {"a place among the best", 5000, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Create();
    f().SoundOn = true;
    f().ZZasClick();
    f().Waiting = f().BallHeld = false;
    f().Board.Level = 19;
    f().Board.Lives = 2;
    f().AdvancePending = true;
    f().Score = k.score;
    f().Pad.Canvas.Brush.SetColor(0x123456);
    f().Pad.Canvas.Rectangle(40, 130, 190, 200);
    Ball(190, 151, dirRight, dirDown);  // clear of the pictures, which the ball would cover
    f().Timer1Timer();
    EXPECT_EQ(f().Board.Level, 20);
    EXPECT_EQ(f().NameEntry, k.nameEntry);
    EXPECT_EQ(f().Board.Lives, k.nameEntry ? 2 : 0);
    EXPECT_EQ(f().Waiting, !k.nameEntry);
    if (k.nameEntry) {
      // The name box lies where the game-over picture would be.
      if (!AtlasSame(kGameOverPicture, kNameBox.Left, kNameBox.Top + 10)) {
        EXPECT_FALSE(PadShowsAtlas(kGameOverPicture, 50, 150)) << "no game-over picture";
      }
    } else {
      EXPECT_TRUE(PadShowsAtlas(kGameOverPicture, 50, 150));
    }
    const TRect nameBoxTop{kNameBox.Left, kNameBox.Top, kNameBox.Right, kNameBox.Top + 20};
    EXPECT_EQ(PadShowsAtlas(nameBoxTop, 50, 140), k.nameEntry) << "the top of the name box";
    if (!k.nameEntry) {
      EXPECT_TRUE(PadShowsAtlas(kSignaturePicture, 27, 40));
      EXPECT_TRUE(PadShowsAtlas(kMakerLogo, 73, 76));
    }
    // Nothing moves from now on.
    const int y = f().BallY;
    f().Timer1Timer();
    EXPECT_EQ(f().BallY, y);

    // Space on a finished game goes back to the title page.
    if (!k.nameEntry) {
      f().FormKeyDown(vkSpace);
      EXPECT_EQ(f().Notebook1.PageIndex, kTitlePage);
    }
  }
}

// The two lines of the closing screen: white letters in the playfield's
// bold face, with no background, over whatever the playfield shows.
TEST_F(Completion, ClosingScreenWritesItsTwoLinesWithoutBackground) {
  constexpr TColor field = 0x123456;
  f().Board.Level = 20;
  f().Board.Cells.fill(0);
  f().Pad.Canvas.Brush.SetColor(field);
  f().Pad.Canvas.Pen.Color = field;
  f().Pad.Canvas.Rectangle(1, 1, 120, 45);
  f().Pad.Canvas.Brush.SetColor(0x654321);  // a solid brush left by earlier drawing
  Ball(150, 151, dirRight, dirDown);
  f().Timer1Timer();

  TImage want(224, 209);
  want.Canvas.Brush.SetColor(field);
  want.Canvas.Pen.Color = field;
  want.Canvas.Rectangle(1, 1, 120, 45);
  want.Canvas.Font = f().Pad.Canvas.Font;
  ASSERT_TRUE(want.Canvas.Font.Bold);
  want.Canvas.Font.Color = clWhite;
  want.Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  want.Canvas.TextOut(10, 10, "The end...");
  want.Canvas.TextOut(20, 25, ";-)");
  int letters = 0;
  for (int y = 1; y < 40; ++y)  // the signature comes at y 40
    for (int x = 1; x < 120; ++x) {
      ASSERT_EQ(f().Pad.Picture.Pixel(x, y), want.Picture.Pixel(x, y)) << x << "," << y;
      letters += want.Picture.Pixel(x, y) == clWhite;
    }
  EXPECT_GT(letters, 40);
}

TEST_F(Completion, ExtraLifeCaughtOnTheClosingScreenResumesPlay) {
  f().Board.Level = 20;
  f().Board.Cells.fill(0);
  f().PaddleX = 100;
  f().Capsules[1] = {6, 187, kCapsuleExtraLife, true};
  f().Score = 0;
  Ball(60, 151, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Lives, 1) << "set to 0 by the closing screen, then the capsule";
  EXPECT_TRUE(f().Waiting);
  f().FormKeyDown(vkSpace);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Lives, 0) << "the closing screen again";
  EXPECT_TRUE(f().Waiting);
}

}  // namespace
}  // namespace qeb::test
