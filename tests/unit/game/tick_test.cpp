// One tick of play: walls, paddle, net, bricks, capsules, the held ball.
#include "tests/unit/rules_fixture.h"

namespace qeb::test {
namespace {

using Rules = RulesFixture;

// The ball moves 5 on both axes, is then set back to the field's limits and turned; x is kept
// within 1..215 and y does not go above 1. From (212, 120) the move reaches x 217, so the ball
// ends at 215 heading left. A corner counts as two wall hits in one tick, hence its two sounds.
TEST_F(Rules, WallsTurnTheBallWithOneSoundEach) {
  struct Case {
    const char* name;
    int x, y;
    std::uint8_t dx, dy;
    int endX, endY;
    std::uint8_t endDx, endDy;
    int sounds;
  };
  const Case cases[] = {
      {"top", 100, 3, dirRight, dirUp, 105, 1, dirRight, dirDown, 1},
      {"right", 212, 120, dirRight, dirDown, 215, 125, dirLeft, dirDown, 1},
      {"left", 3, 120, dirLeft, dirDown, 1, 125, dirRight, dirDown, 1},
      {"top-left corner", 3, 3, dirLeft, dirUp, 1, 1, dirRight, dirDown, 2},
      {"top-right corner", 213, 2, dirRight, dirUp, 215, 1, dirLeft, dirDown, 2},
      {"open field", 100, 120, dirLeft, dirUp, 95, 115, dirLeft, dirUp, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The sound count is meant for one case, so what earlier cases left in the log has to go
    // first.
    platform->lines.clear();
    Ball(k.x, k.y, k.dx, k.dy);
    f().Timer1Timer();
    EXPECT_EQ(f().BallX, k.endX);
    EXPECT_EQ(f().BallY, k.endY);
    EXPECT_EQ(f().BallDirX, k.endDx);
    EXPECT_EQ(f().BallDirY, k.endDy);
    EXPECT_EQ(Sounds(kSoundBounce), k.sounds);
    // The previous position is the one before the move, even when a wall has corrected the new
    // one.
    EXPECT_EQ(f().PrevBallX, k.x);
    EXPECT_EQ(f().PrevBallY, k.y);
  }
}

// PaddleX 100, width 37: the ball's middle column BallX + 4 must lie in
// 100..137. Moving right by 5 to BallY 185.
TEST_F(Rules, PaddleTakesTheBallWhenItsMiddleIsOverThePaddle) {
  struct Case {
    int middle;  // BallX + 4 after the move
    bool taken;
  };
  const Case cases[] = {{99, false}, {100, true}, {118, true}, {137, true}, {138, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.middle);
    platform->lines.clear();
    f().PaddleX = 100;
    // The right edge in the table, 100 + 37, holds for this width alone; another size would make
    // the cases meaningless.
    ASSERT_EQ(f().Paddle.Width, 37);
    // The start is worked back from the wanted middle: for 100 the ball starts at x 91 and moves
    // to 96, and 96 + 4 is 100.
    Ball(k.middle - 4 - 5, 180, dirRight, dirDown);
    f().Timer1Timer();
    // A taken ball is lifted from 185 to the paddle line at 181; a missed one keeps falling.
    EXPECT_EQ(f().BallY, k.taken ? 181 : 185);
    EXPECT_EQ(f().BallDirY, k.taken ? dirUp : dirDown);
    EXPECT_EQ(f().BallDirX, dirRight) << "the paddle never changes the horizontal direction";
    EXPECT_EQ(Sounds(kSoundBounce), k.taken ? 1 : 0);
  }
}

// Down to 181 the net comes first, even over the paddle: 176 + 5 = 181 is set to 179. Over the
// paddle, 177 + 5 = 182 goes to 181 instead. Where the paddle misses, the net still works further
// down, so 199 also returns to 179. With neither, a life is lost only past 200: 198 + 5 = 203 is
// set to 200 and costs one, while 195 + 5 = 200 costs nothing yet.
TEST_F(Rules, NetTurnsAFallingBallAboveThePaddleLine) {
  struct Case {
    const char* name;
    int net;
    bool overPaddle;
    int startY;  // falls by 5
    int endY;
    std::uint8_t endDy;
    int lives;
  };
  const Case cases[] = {
      {"net, no paddle", 25, false, 176, 179, dirUp, 3},
      {"net over the paddle at 181", 25, true, 176, 179, dirUp, 3},
      {"net over the paddle at 180", 25, true, 175, 179, dirUp, 3},
      {"past 181 the paddle takes it", 25, true, 177, 181, dirUp, 3},
      {"no net, no paddle: still falling", 0, false, 176, 181, dirDown, 3},
      {"no net, no paddle: bottom edge", 0, false, 198, 200, dirUp, 2},
      {"no net, no paddle: just on the bottom edge", 0, false, 195, 200, dirDown, 3},
      {"net at its last second", 1, false, 194, 179, dirUp, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The bottom edge case takes a life, so the count is set anew for each case.
    f().Board.Lives = 3;
    f().NetSeconds = static_cast<std::uint8_t>(k.net);
    // After the move the ball's middle column is 110 + 5 + 4 = 119, inside 100..137 but far right
    // of a paddle at 0.
    f().PaddleX = k.overPaddle ? 100 : 0;
    Ball(110, k.startY, dirRight, dirDown);
    f().Timer1Timer();
    EXPECT_EQ(f().BallY, k.endY);
    EXPECT_EQ(f().BallDirY, k.endDy);
    EXPECT_EQ(f().Board.Lives, k.lives);
  }
}

// Cell (5, 4) spans x 82..101, y 33..42; (3, 4) and (4, 4) lie to its left.
TEST_F(Rules, BrickBounceIsJudgedFromThePreviousPosition) {
  struct Case {
    const char* name;
    int x, y;
    std::uint8_t dx, dy;
    std::uint8_t endDx, endDy;
  };
  const Case cases[] = {
      {"from below", 85, 47, dirRight, dirUp, dirRight, dirDown},
      {"from above", 85, 24, dirLeft, dirDown, dirLeft, dirUp},
      {"from the left", 70, 36, dirRight, dirDown, dirLeft, dirDown},
      {"from the right", 106, 36, dirLeft, dirUp, dirRight, dirUp},
      {"on a corner: only the side counts", 70, 47, dirRight, dirUp, dirLeft, dirUp},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    platform->lines.clear();
    f().Board.Cells.fill(0);
    // A brick of 2 leaves 1 behind, so the hit does not finish the board.
    Cell(5, 4) = 2;
    f().Score = 0;
    Ball(k.x, k.y, k.dx, k.dy);
    f().Timer1Timer();
    // The move to (90, 42) in the first case overlaps the brick and is taken back; only the
    // direction changes.
    EXPECT_EQ(f().BallX, k.x) << "the ball stays where it was";
    EXPECT_EQ(f().BallY, k.y);
    EXPECT_EQ(f().BallDirX, k.endDx);
    EXPECT_EQ(f().BallDirY, k.endDy);
    EXPECT_EQ(Cell(5, 4), 1);
    // The points are twice the value left in the cell, plus 6, plus the board's number.
    EXPECT_EQ(f().Score, 2 * 1 + 6 + 1);
    EXPECT_EQ(Sounds(kSoundBrickHit), 1);
  }
}

TEST_F(Rules, OnlyTheFirstOverlappedBrickInScanOrderIsHit) {
  // Side by side: the moved ball at x 58..66 overlaps columns 3 and 4.
  Cell(3, 4) = 1;
  // Column 3 ends at x 61 and column 4 begins at 62, so the ball touches both; the lower column
  // wins.
  Cell(4, 4) = 1;
  Cell(5, 5) = 1;  // keeps the board from being finished
  Ball(53, 47, dirRight, dirUp);
  f().Timer1Timer();
  EXPECT_EQ(Cell(3, 4), 0);
  EXPECT_EQ(Cell(4, 4), 1);
  EXPECT_EQ(Sounds(kSoundBrickHit), 1);

  // One above the other: coming from the left, the moved ball at y 41..49
  // overlaps rows 4 and 5 of column 6; the upper one is hit.
  platform->lines.clear();
  f().Board.Cells.fill(0);
  Cell(6, 4) = 3;
  Cell(6, 5) = 3;
  // The step of 6 matters: it brings the ball's right end to 94 + 8 = 102, the first pixel of
  // column 6. A step of 5 would end at 101 and touch neither brick.
  Ball(88, 35, dirRight, dirDown, 6);  // moves to (94, 41)
  f().Timer1Timer();
  EXPECT_EQ(Cell(6, 4), 2);
  EXPECT_EQ(Cell(6, 5), 3);
  EXPECT_EQ(Sounds(kSoundBrickHit), 1);
}

// Every code hit from below, on board 5.
TEST_F(Rules, EachCodeTakesItsEffect) {
  // The codes up to 10 lose one and pay by the value left, so 7 becomes 6 and pays 12 + 6 + 5 =
  // 23. The codes from 11 up keep their value and pay nothing, except 70 and 71, which turn into
  // 72 and 73 and pay a random bonus.
  struct Case {
    int code;
    int after;
    int points;  // -1: a boss target's random points
  };
  const Case cases[] = {
      {1, 0, 0 + 6 + 5},  {2, 1, 2 + 11},  {7, 6, 12 + 11}, {8, 7, 14 + 11}, {10, 9, 18 + 11},
      {11, 11, 0},        {12, 12, 0},     {41, 41, 0},     {51, 51, 0},     {68, 68, 0},
      {69, 69, 0},        {72, 72, 0},     {73, 73, 0},     {74, 74, 0},     {80, 80, 0},
      {255, 255, 0},      {70, 72, -1},    {71, 73, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    platform->lines.clear();
    f().Board.Level = 5;
    f().Board.Cells.fill(0);
    Cell(1, 8) = 1;  // keeps the board in play
    Cell(5, 4) = static_cast<std::uint8_t>(k.code);
    f().Score = 1000;
    Ball(85, 47, dirRight, dirUp);
    // A copy of the generator taken before the tick foretells its draw. The copy advances only for
    // a boss target, so for the other codes equal seeds afterwards show that the tick drew
    // nothing.
    TRandom expected = f().Random;
    const int bonus = k.points == -1 ? static_cast<int>(expected.Below(300)) + 1111 : k.points;
    f().Timer1Timer();
    EXPECT_EQ(Cell(5, 4), k.after);
    EXPECT_EQ(f().Score, 1000 + bonus);
    EXPECT_EQ(f().Random.Seed, expected.Seed) << "only a boss target draws a number";
    EXPECT_EQ(f().BallDirY, dirDown) << "every code turns the ball";
    EXPECT_EQ(Sounds(kSoundBrickHit), 1);
    EXPECT_FALSE(f().Capsules[1].Active);
  }
}

// The gains shrink by 2 with each hit: on board 3 the first leaves 6 and pays 12 + 6 + 3 = 21, the
// last leaves 0 and pays 9.
TEST_F(Rules, ABrickOfValueSevenBreaksOnTheSeventhHit) {
  f().Board.Level = 3;
  Cell(5, 4) = 7;
  Cell(1, 8) = 11;
  Cell(11, 8) = 1;
  std::vector<int> gains;
  for (int hit = 1; hit <= 7; ++hit) {
    const int before = f().Score;
    // Each hit turns the ball downwards, so it has to be placed and aimed again.
    Ball(85, 47, dirRight, dirUp);
    f().Timer1Timer();
    gains.push_back(f().Score - before);
    EXPECT_EQ(Cell(5, 4), 7 - hit);
  }
  EXPECT_EQ(gains, (std::vector<int>{18 + 3, 16 + 3, 14 + 3, 12 + 3, 10 + 3, 8 + 3, 6 + 3}));
  Ball(85, 47, dirRight, dirUp);
  f().Timer1Timer();
  EXPECT_EQ(f().BallY, 42) << "an empty cell is never hit";
}

TEST_F(Rules, BonusBrickReleasesItsCapsuleIntoTheLowestFreeSlot) {
  f().Capsules[1] = {3, 120, 1, true};
  // A free slot may still hold old values; the release has to replace the kind, the column and the
  // height.
  f().Capsules[2] = {4, 120, 1, false};
  Cell(1, 8) = 1;
  // Cell (5, 2) spans y 13..22; the ball comes from below.
  Cell(5, 2) = 25;
  Ball(85, 27, dirRight, dirUp);
  f().Timer1Timer();
  EXPECT_EQ(Cell(5, 2), kEmptyCell);
  const TCapsule& cap = f().Capsules[2];
  EXPECT_TRUE(cap.Active);
  EXPECT_EQ(cap.Kind, kCapsuleNet);
  EXPECT_EQ(cap.Column, 5);
  EXPECT_EQ(cap.Y, 16) << "released at 10r - 4; it falls from the next tick";
  // The capsule already falling moves by 3 in the very tick that leaves the new one at its
  // starting height.
  EXPECT_EQ(f().Capsules[1].Y, 123);
  EXPECT_FALSE(f().Capsules[3].Active);
  EXPECT_EQ(f().BallDirY, dirDown);
}

TEST_F(Rules, BonusBrickWithAllSlotsFallingBreaksWithoutACapsule) {
  // The heights differ from slot to slot, so the comparison with the copy would show a slot that
  // was overwritten or moved twice.
  for (int i = 1; i <= kCapsuleSlots; ++i) f().Capsules[i] = {1, 20 + i, 3, true};
  const auto before = f().Capsules;
  Cell(5, 4) = 21;
  Cell(2, 8) = 4;
  const int score = f().Score;
  Ball(85, 47, dirRight, dirUp);
  f().Timer1Timer();
  EXPECT_EQ(Cell(5, 4), 0);
  EXPECT_EQ(Sounds(kSoundBrickHit), 1);
  EXPECT_EQ(f().BallDirY, dirDown);
  // Unlike a counting brick, which pays at least 6 plus the board's number, a bonus brick pays
  // nothing when it breaks.
  EXPECT_EQ(f().Score, score);
  for (int i = 1; i <= kCapsuleSlots; ++i) {
    EXPECT_TRUE(f().Capsules[i].Active);
    EXPECT_EQ(f().Capsules[i].Kind, 3);
    EXPECT_EQ(f().Capsules[i].Y, before[i].Y + 3);
  }
}

// Catching, checked after the capsule's fall of 3 in the same tick. The
// paddle sits at 100, width 37: it spans x 100..136.
TEST_F(Rules, CapsuleIsCaughtInsideTheBandOverThePaddle) {
  // A capsule in column c spans x 20c - 16 to 20c, and touching the paddle by one pixel is enough.
  // The band includes both its ends, 181 and 200.
  struct Case {
    const char* name;
    int column;
    int y;  // after the fall
    bool caught;
  };
  const Case cases[] = {
      {"band top", 6, 181, true},       {"above the band", 6, 180, false},
      {"band bottom", 6, 200, true},    {"below the band", 6, 201, false},
      {"its right end on PaddleX", 5, 190, true},  // 20 * 5 == 100
      {"its left end just past the paddle", 7, 190, false},
  };
  // Column 7 spans 124..140; for the last case the paddle is moved so that
  // its last pixel is 123.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    f().Capsules = {};
    f().PaddleX = k.column == 7 ? 140 - 16 - 1 - 36 : 100;  // last pixel 123
    // The capsule falls before it is checked, so it starts 3 above the height the case names.
    f().Capsules[1] = {static_cast<std::uint8_t>(k.column), k.y - 3, 4, true};
    Ball(20, 100, dirRight, dirDown);
    f().Timer1Timer();
    EXPECT_EQ(!f().Capsules[1].Active, k.caught);
    if (k.caught) {
      // A caught capsule is left at 213, below the band.
      EXPECT_EQ(f().Capsules[1].Y, 213);
    }
  }
  // And one pixel further left it is caught.
  f().PaddleX = 88;
  // The paddle's last pixel is now 88 + 36 = 124, which meets the capsule's left end; at 87 it
  // stopped one short.
  f().Capsules[1] = {7, 187, 4, true};
  f().Timer1Timer();
  EXPECT_FALSE(f().Capsules[1].Active);
}

TEST_F(Rules, EachCapsuleKindTakesItsEffect) {
  // Each case starts with 3 lives, no points and 10 net seconds. A wide paddle capsule takes size
  // 2 to 3 and leaves 3 as it is; kinds 4 and 20 are caught but change none of these figures.
  struct Case {
    int kind;
    int sizeBefore;
    int lives, size, score, net;
    std::vector<std::string> sounds;
  };
  // Board 4: points are 4 * 4 + 50.
  const Case cases[] = {
      {kCapsuleExtraLife, 2, 4, 2, 0, 10, {}},
      {kCapsuleWidePaddle, 2, 3, 3, 0, 10, {}},
      {kCapsuleWidePaddle, 3, 3, 3, 0, 10, {}},
      {kCapsulePoints, 2, 3, 2, 66, 10, {}},
      {4, 2, 3, 2, 0, 10, {}},
      {kCapsuleNet, 2, 3, 2, 0, 25, {}},
      {kCapsuleLoseLife, 2, 2, 2, 0, 10, {"sound 5"}},
      {20, 2, 3, 2, 0, 10, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    platform->lines.clear();
    f().Board.Level = 4;
    f().Board.Lives = 3;
    f().Score = 0;
    f().NetSeconds = 10;
    f().PaddleSize = static_cast<std::uint8_t>(k.sizeBefore);
    // An earlier case may have left the paddle 44 wide; this brings the width back in line with
    // the size.
    f().SetPaddleSize(f().PaddleSize);
    f().PaddleX = 100;
    f().Capsules[1] = {6, 187, static_cast<std::uint8_t>(k.kind), true};
    // The panel is drawn with the starting figures first, so that it can only be current
    // afterwards if the catch itself drew the new ones.
    f().DrawStatusPanel();
    Ball(20, 100, dirRight, dirDown);
    f().Timer1Timer();
    EXPECT_FALSE(f().Capsules[1].Active);
    EXPECT_EQ(f().Board.Lives, k.lives);
    EXPECT_EQ(f().PaddleSize, k.size);
    EXPECT_EQ(f().Paddle.Width, k.size == 3 ? 44 : 37);
    EXPECT_EQ(f().Score, k.score);
    EXPECT_EQ(f().NetSeconds, k.net);
    EXPECT_EQ(SoundLines(), k.sounds);
    EXPECT_TRUE(PanelIsCurrent()) << "a catch that changes the panel's figures draws it";
  }
}

TEST_F(Rules, CaughtCapsuleClearsAStripAroundItsColumn) {
  // Column 6: x 102..137, y 173..208.
  f().Pad.Canvas.Brush.SetColor(0x123456);
  f().Pad.Canvas.Pen.Color = 0x123456;
  // The coloured area reaches past the strip on the left, the right and above, so pixels just
  // outside show whether the clearing went too far. The pen has the brush's colour because a
  // rectangle's border is drawn with the pen.
  f().Pad.Canvas.Rectangle(90, 160, 150, 209);
  f().PaddleX = 100;
  f().Capsules[1] = {6, 187, 4, true};
  Ball(20, 100, dirRight, dirDown);
  f().Timer1Timer();
  const Bitmap& p = f().Pad.Picture;
  EXPECT_EQ(p.Pixel(102, 173), clBlack);
  EXPECT_EQ(p.Pixel(137, 175), clBlack);
  EXPECT_EQ(p.Pixel(137, 208), clBlack);
  EXPECT_EQ(p.Pixel(101, 175), 0x123456u);
  EXPECT_EQ(p.Pixel(138, 175), 0x123456u);
  EXPECT_EQ(p.Pixel(120, 172), 0x123456u);
}

TEST_F(Rules, CapsulesFallAndLeaveBelowTheField) {
  f().Capsules[1] = {2, 16, 1, true};
  // 210 + 3 = 213 is the last height on the field; the next capsule reaches 214 and is gone.
  f().Capsules[2] = {9, 210, 1, true};
  f().Capsules[3] = {9, 211, 1, true};
  Ball(20, 100, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_EQ(f().Capsules[1].Y, 19);
  EXPECT_TRUE(f().Capsules[2].Active) << "213 is still on the field";
  EXPECT_FALSE(f().Capsules[3].Active);
}

TEST_F(Rules, HeldBallRidesWithThePaddleAndStopsWithItAtAWall) {
  f().ZZasClick();  // a fresh board start: the ball waits on the paddle
  ASSERT_TRUE(f().Waiting && f().BallHeld);
  const int startY = f().BallY;
  f().PaddleMove = moveRight;
  // The paddle moves by 6 a tick, so from 170 it reaches 176 and 182, and then has only 3 left to
  // the limit.
  f().PaddleX = 170;  // limit 224 - 2 - 37 = 185
  f().BallX = 183;
  f().Timer1Timer();
  EXPECT_EQ(f().PaddleX, 176);
  EXPECT_EQ(f().BallX, 189);
  f().Timer1Timer();
  EXPECT_EQ(f().PaddleX, 182);
  EXPECT_EQ(f().BallX, 195);
  f().Timer1Timer();  // the paddle reaches the wall by part of a step
  EXPECT_EQ(f().PaddleX, 185);
  // The ball follows full steps only. On the shortened one it stays, so its distance from the
  // paddle's left end drops from 13 to 10.
  EXPECT_EQ(f().BallX, 195);
  EXPECT_EQ(f().BallY, startY);

  f().PaddleMove = moveLeft;
  f().PaddleX = 4;
  f().BallX = 17;
  f().Timer1Timer();
  EXPECT_EQ(f().PaddleX, 0);
  EXPECT_EQ(f().BallX, 17);
  EXPECT_TRUE(f().Waiting) << "the ball does not move before its release";
  EXPECT_EQ(f().BallY, startY);

  // Only a moving paddle is drawn again while the ball waits.
  int presents = platform->presents;
  f().Timer1Timer();
  // The paddle already stands at 0 and cannot go further, yet it is drawn: the direction set in
  // PaddleMove decides, not a change of position.
  EXPECT_EQ(platform->presents, presents + 1);
  f().PaddleMove = moveStill;
  presents = platform->presents;
  f().Timer1Timer();
  EXPECT_EQ(platform->presents, presents);
}

TEST_F(Rules, TickDoesNothingWhenPlayIsSuspended) {
  // Waiting without a held ball is a pause, in which the paddle stands still too; with a held ball
  // the paddle would still move.
  struct Case {
    const char* name;
    bool nameEntry, title, waiting, held;
  };
  const Case cases[] = {
      {"name entry", true, false, false, false},
      {"title page", false, true, false, false},
      {"pause", false, false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    f().NameEntry = k.nameEntry;
    f().Notebook1.PageIndex = k.title ? 1 : 0;
    f().Waiting = k.waiting;
    f().BallHeld = k.held;
    // The delay, the paddle's direction and a ball in the open are set so that a tick that did run
    // would show: the ball would go to 105 and the paddle to the right.
    f().NextLevelDelay = 7;
    f().PaddleMove = moveRight;
    const int px = f().PaddleX;
    Ball(100, 100, dirRight, dirDown);
    f().Timer1Timer();
    EXPECT_EQ(f().BallX, 100);
    EXPECT_EQ(f().PaddleX, px);
    EXPECT_EQ(f().NextLevelDelay, 7);
  }
}

}  // namespace
}  // namespace qeb::test

