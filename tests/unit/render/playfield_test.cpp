// The playfield: bricks by code, the boss area, the flash, the column
// redraw, the emblem repair, capsules, paddle, ball and net.
#include <vector>

#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

constexpr TColor kBlue = 0x0000FF;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kGreen = 0x00FF00;

// What a plain brick paints of its cell: all but the gap to its neighbours.
TRect CellRect(int c, int r) {
  const TRect box = CellBox(c, r);
  return {box.Left, box.Top, box.Right - 1, box.Bottom - 1};
}

class PlayfieldTest : public PatternFixture {
 protected:
  void SetUp() override {
    PatternFixture::SetUp();
    f().ZZasClick();  // board 1, drawn whole
    Park();
  }
  // Ball, paddle and capsules where they cover nothing a test looks at.
  void Park() {
    f().BallX = f().PrevBallX = 10;
    f().BallY = f().PrevBallY = 150;
    f().PaddleX = 150;
    f().NetSeconds = 0;
    for (auto& cap : f().Capsules) cap.Active = false;
  }
  void FillPad() { f().Pad.Picture.Fill(kMarker); }
  const Bitmap& pad() { return f().Pad.Picture; }
};

TEST_F(PlayfieldTest, Board1ShowsPlainCellWithGapsAndSteelSprite) {
  FillPad();
  f().DrawBricks();
  // Cell (1, 6), code 1: a white rectangle; its last column and row belong
  // to the gap and keep what lay there.
  EXPECT_TRUE(AllPixels(pad(), {2, 53, 21, 62}, 0xFFFFFF));
  EXPECT_TRUE(AllPixels(pad(), {21, 53, 22, 63}, kMarker));
  EXPECT_TRUE(AllPixels(pad(), {2, 62, 22, 63}, kMarker));
  // Cell (6, 7), code 11: the steel brick, its top nine atlas rows only.
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, kSteelBrickSprite, 102, 63));
  EXPECT_TRUE(AllPixels(pad(), {102, 72, 122, 73}, kMarker));
  EXPECT_TRUE(AllPixels(pad(), {121, 63, 122, 73}, kMarker));
}

struct PlainCase {
  std::uint8_t code;
  TColor fill;
  TColor outline;
};

TEST_F(PlayfieldTest, PlainCellsTakeTheColoursOfTheirCode) {
  const PlainCase cases[] = {
      {0, 0x000000, 0x000000}, {1, 0xFFFFFF, 0xFFFFFF}, {2, 0xFFFF00, 0xFFFFFF}, {3, 0xFF8000, 0xFFFF00},
      {4, 0xFF0000, 0xFF8000}, {5, 0xFF00FF, 0xFF0000}, {6, 0x000080, 0xFF00FF}, {7, 0x004040, 0x000080},
  };
  for (const PlainCase& pc : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(pc.code));
    f().Board.Cells[CellIndex(3, 2)] = pc.code;
    FillPad();
    f().DrawBricks();
    // Cell (3, 2) covers x 42..60, y 13..21.
    EXPECT_TRUE(AllPixels(pad(), {42, 13, 61, 22}, pc.outline, {43, 14, 60, 21}));
    EXPECT_TRUE(AllPixels(pad(), {43, 14, 60, 21}, pc.fill));
    EXPECT_TRUE(AllPixels(pad(), {61, 13, 62, 23}, kMarker));
    EXPECT_TRUE(AllPixels(pad(), {42, 22, 62, 23}, kMarker));
  }
  // A column redraw leaves the brush black for what the frame draws next.
  f().RedrawColumn = 3;
  f().DrawBricks();
  f().RedrawColumn = 0;
  EXPECT_EQ(f().Pad.Canvas.Brush.Color(), 0x000000u);
}

struct SpriteCase {
  std::uint8_t code;
  TRect src;  // atlas rectangle; nothing else of the cell box changes
};

TEST_F(PlayfieldTest, SpriteCellsCopyTheirPictureAndCode80ShowsNothing) {
  const SpriteCase cases[] = {
      {kSteelBrick, kSteelBrickSprite},     {21, kBonusBrickSprite},
      {40, kBonusBrickSprite},              {kSpentFlashBrick, kFlashBrickSprite},
      {44, kFlashBrickSprite},              {51, BossWallSprites(51)},
      {60, BossWallSprites(60)},            {68, BossWallSprites(68)},
      {70, BossTargetSprites(70)},          {73, BossTargetSprites(73)},
      {kInvisibleBlock, {0, 0, 0, 0}},
  };
  const TRect box = CellBox(3, 2);
  for (const SpriteCase& sc : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(sc.code));
    f().Board.Cells[CellIndex(3, 2)] = sc.code;
    FillPad();
    f().DrawBricks();
    EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, sc.src, box.Left, box.Top));
    const TRect drawn = {box.Left, box.Top, box.Left + sc.src.Width(), box.Top + sc.src.Height()};
    EXPECT_TRUE(AllPixels(pad(), box, kMarker, drawn));
  }
}

TEST_F(PlayfieldTest, BossRoundLeavesTheBossAreaUnpainted) {
  f().Board.Cells = {};
  for (int c = 5; c <= 7; ++c) f().Board.Cells[CellIndex(c, 8)] = static_cast<std::uint8_t>(51 + c);
  for (bool boss : {true, false}) {
    SCOPED_TRACE(boss ? "boss round" : "no boss round");
    f().BossActive = boss;
    FillPad();
    f().DrawBricks();
    for (int c = 1; c <= kColumns; ++c) {
      for (int r = 1; r <= 7; ++r) {
        const bool spared = boss && c >= 5 && c <= 7 && r >= 3;
        EXPECT_TRUE(AllPixels(pad(), CellRect(c, r), spared ? kMarker : 0x000000)) << "cell " << c << ", " << r;
      }
    }
    // The bottom wall is a sprite and is copied all the same.
    for (int c = 5; c <= 7; ++c)
      EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, BossWallSprites(51 + c), 20 * c - 18, 73));
  }
}

TEST_F(PlayfieldTest, NoPlainCellIsPaintedWhileTheFlashLasts) {
  for (int i = 0; i < kCells; ++i) f().Board.Cells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 8);
  f().Board.Cells[CellIndex(6, 4)] = kSpentFlashBrick;
  f().FlashTicks = 3;
  FillPad();
  f().DrawBricks();
  EXPECT_TRUE(AllPixels(pad(), {0, 0, 224, 83}, kMarker, {102, 33, 121, 43}));
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, kFlashBrickSprite, 102, 33));
  EXPECT_EQ(f().FlashTicks, 2);  // the frame drawn after the bricks counts
}

TEST_F(PlayfieldTest, FlashFrameClearsStripInWhiteAndErasesOldBallInBlack) {
  f().FlashTicks = 3;
  f().BallX = 40;
  FillPad();
  f().DrawMovingObjects();
  EXPECT_EQ(f().FlashTicks, 2);
  EXPECT_EQ(pad().Pixel(14, 154), 0x000000u);         // old ball, black disc
  EXPECT_EQ(pad().Pixel(50, 189), 0x000000u);         // strip border in the black pen
  EXPECT_TRUE(AllPixels(pad(), {2, 190, 150, 200}, 0xFFFFFF));  // left of the paddle
}

TEST_F(PlayfieldTest, LastFlashFrameRestoresBlackFieldBlueFrameAndFlashBrick) {
  f().FlashTicks = 1;
  FillPad();
  f().DrawMovingObjects();
  EXPECT_EQ(f().FlashTicks, 0);
  EXPECT_TRUE(AllPixels(pad(), {0, 0, 224, 1}, kBlue));
  EXPECT_TRUE(AllPixels(pad(), {0, 208, 224, 209}, kBlue));  // the bottom edge too
  EXPECT_TRUE(AllPixels(pad(), {0, 0, 1, 209}, kBlue));
  EXPECT_TRUE(AllPixels(pad(), {223, 0, 224, 209}, kBlue));
  EXPECT_TRUE(AllPixels(pad(), {1, 1, 223, 149}, 0x000000, {102, 33, 121, 43}));
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, kFlashBrickSprite, 102, 33));
}

TEST_F(PlayfieldTest, ColumnRedrawTouchesOnlyItsColumnAndDrawsNoFrame) {
  for (std::uint8_t flash : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "FlashTicks " << int(flash));
    f().Board.Cells.fill(2);
    f().FlashTicks = flash;
    const Bitmap before = pad();
    const int presents = platform->presents;
    f().RedrawColumn = 3;
    f().DrawBricks();
    f().RedrawColumn = 0;
    for (int y = 0; y < 209; ++y)
      for (int x = 0; x < 224; ++x)
        if (x < 42 || x > 61) {
          ASSERT_EQ(pad().Pixel(x, y), before.Pixel(x, y)) << x << ", " << y;
        }
    EXPECT_EQ(platform->presents, presents);
    EXPECT_EQ(f().FlashTicks, flash);
    EXPECT_EQ(pad().Pixel(50, 7), flash ? before.Pixel(50, 7) : 0xFFFF00u);
  }
}

struct RepairCase {
  int level;
  int x, y;  // PrevBallX, PrevBallY
  bool repaired;
};

// The emblem repair restores (81, 100)-(141, 147) from the atlas, 5 pixels
// of surround on each side of the emblem.
::testing::AssertionResult RepairArea(TForm1& f, bool repaired, TRect hole) {
  const TRect src = EmblemRepair(f.EmblemX, f.EmblemY);
  for (int y = 100; y < 147; ++y) {
    for (int x = 81; x < 141; ++x) {
      if (x >= hole.Left && x < hole.Right && y >= hole.Top && y < hole.Bottom) continue;
      const TColor want = repaired ? f.Pic.Picture.Pixel(src.Left + x - 81, src.Top + y - 100) : kMarker;
      if (f.Pad.Picture.Pixel(x, y) != want)
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") want " << Hex(want) << ", got "
                                             << Hex(f.Pad.Picture.Pixel(x, y));
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(PlayfieldTest, OldBallRepairsTheEmblemExactlyWhereItCouldHaveCoveredIt) {
  const RepairCase cases[] = {
      {1, 77, 120, false}, {1, 78, 120, true},  {1, 137, 120, true}, {1, 138, 120, false},
      {1, 100, 91, false}, {1, 100, 92, true},  {1, 100, 148, true}, {1, 100, 149, false},
      {12, 100, 120, true}, {13, 100, 120, false}, {20, 100, 120, false},
  };
  for (const RepairCase& rc : cases) {
    SCOPED_TRACE(testing::Message() << "level " << rc.level << " at " << rc.x << ", " << rc.y);
    f().Board.Level = static_cast<std::uint8_t>(rc.level);
    f().EmblemX = 69;
    f().EmblemY = 143;
    f().PrevBallX = rc.x;
    f().PrevBallY = rc.y;
    FillPad();
    f().DrawMovingObjects();
    EXPECT_TRUE(RepairArea(f(), rc.repaired, {rc.x, rc.y, rc.x + 8, rc.y + 8}));
    // The old ball is erased after the repair, over it.
    EXPECT_EQ(pad().Pixel(rc.x + 4, rc.y + 4), 0x000000u);
  }
}

struct CapsuleRepairCase {
  int column, y;
  bool repaired;
};

TEST_F(PlayfieldTest, CapsulesInTheMiddleColumnsRepairTheEmblem) {
  const CapsuleRepairCase cases[] = {
      {6, 103, true}, {6, 100, false}, {6, 150, false}, {6, 147, true}, {6, 148, false},
      {5, 120, true}, {7, 120, true},  {4, 120, false}, {8, 120, false},
  };
  for (const CapsuleRepairCase& cc : cases) {
    SCOPED_TRACE(testing::Message() << "column " << cc.column << ", Y " << cc.y);
    f().Capsules[1] = {static_cast<std::uint8_t>(cc.column), cc.y, 1, true};
    FillPad();
    f().DrawMovingObjects();
    const int x = 20 * cc.column - 16;
    EXPECT_TRUE(RepairArea(f(), cc.repaired, {x, cc.y - 3, x + 16, cc.y + 10}));
  }
}

TEST_F(PlayfieldTest, CapsuleClearsItsStripAndShowsItsKind) {
  // The column redraw paints nothing.
  for (int r = 1; r <= kRows; ++r) f().Board.Cells[CellIndex(2, r)] = kInvisibleBlock;
  for (std::uint8_t kind = 1; kind <= kCapsuleKinds; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << int(kind));
    f().Capsules[1] = {2, 60, kind, true};
    FillPad();
    f().DrawMovingObjects();
    EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, CapsuleSprites(kind), 24, 60));
    EXPECT_TRUE(AllPixels(pad(), {24, 57, 40, 60}, 0x000000));
    EXPECT_TRUE(AllPixels(pad(), {23, 55, 41, 57}, kMarker));
    EXPECT_TRUE(AllPixels(pad(), {40, 57, 41, 70}, kMarker));
  }
}

TEST_F(PlayfieldTest, CapsulePassingOverBricksLeavesNoHole) {
  for (int r = 1; r <= kRows; ++r) f().Board.Cells[CellIndex(2, r)] = 1;
  f().Capsules[1] = {2, 43, kCapsulePoints, true};  // its strip, y 40..42, cuts into row 4
  f().DrawBricks();
  EXPECT_TRUE(AllPixels(pad(), {22, 33, 41, 42}, 0xFFFFFF));
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, CapsuleSprites(kCapsulePoints), 24, 43));
}

TEST_F(PlayfieldTest, EachCapsuleStripIsClearedInTheFieldColours) {
  // The column redraw of the first capsule ends on white bricks; the strip
  // of the second must still be cleared in the colours of the field.
  for (int r = 1; r <= kRows; ++r) {
    f().Board.Cells[CellIndex(2, r)] = 1;
    f().Board.Cells[CellIndex(10, r)] = kInvisibleBlock;
  }
  for (std::uint8_t flash : {0, 3}) {
    SCOPED_TRACE(testing::Message() << "FlashTicks " << int(flash));
    f().FlashTicks = flash;
    f().Capsules[1] = {2, 60, 1, true};
    f().Capsules[2] = {10, 60, 2, true};
    FillPad();
    f().DrawMovingObjects();
    const TColor inside = flash ? 0xFFFFFF : 0x000000;
    EXPECT_TRUE(AllPixels(pad(), {184, 57, 200, 60}, 0x000000, {185, 58, 199, 59}));
    EXPECT_TRUE(AllPixels(pad(), {185, 58, 199, 59}, inside));
  }
}

TEST_F(PlayfieldTest, PaddleBallAndNet) {
  f().PaddleSize = 3;
  f().SetPaddleSize(3);
  f().PaddleX = 178;
  f().BallX = f().BallY = 1;
  f().NetSeconds = 5;
  FillPad();
  f().DrawMovingObjects();
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, kPaddleSprites[3], 179, 189));  // x 179..222
  EXPECT_EQ(pad().Pixel(178, 190), 0x000000u);
  // Ellipse(1, 1, 9, 9): white rim, silver inside, corners untouched.
  EXPECT_EQ(pad().Pixel(5, 1), 0xFFFFFFu);
  EXPECT_EQ(pad().Pixel(1, 5), 0xFFFFFFu);
  EXPECT_EQ(pad().Pixel(8, 5), 0xFFFFFFu);
  EXPECT_EQ(pad().Pixel(5, 8), 0xFFFFFFu);
  EXPECT_TRUE(AllPixels(pad(), {3, 3, 7, 7}, kSilver));
  EXPECT_EQ(pad().Pixel(1, 1), kMarker);
  EXPECT_EQ(pad().Pixel(9, 5), kMarker);
  // The net: y 187 from x 1 to 222.
  EXPECT_TRUE(AllPixels(pad(), {1, 187, 223, 188}, kGreen));
  EXPECT_EQ(pad().Pixel(0, 187), kMarker);
  EXPECT_EQ(pad().Pixel(223, 187), kMarker);

  f().NetSeconds = 0;
  FillPad();
  f().DrawMovingObjects();
  EXPECT_EQ(CountColour(pad(), {0, 187, 224, 188}, kGreen), 0);
}

TEST_F(PlayfieldTest, PaddleOfEachSizeClass) {
  struct Case {
    std::uint8_t size;
    int paddleX;
  };
  const Case cases[] = {{1, 0}, {2, 100}, {3, 178}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << int(c.size));
    f().PaddleSize = c.size;
    f().SetPaddleSize(c.size);
    f().PaddleX = c.paddleX;
    FillPad();
    f().DrawMovingObjects();
    const TRect src = kPaddleSprites[c.size];
    EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, src, c.paddleX + 1, 189));
    const int after = c.paddleX + 1 + src.Width();  // the cleared strip, or the frame column beyond it
    EXPECT_EQ(pad().Pixel(after, 190), after <= 222 ? 0x000000u : kMarker);
  }
}

TEST_F(PlayfieldTest, CapsuleWithoutAColumnIsDrawnWithoutEndlessRedraws) {
  f().Capsules[1] = {0, 60, kCapsuleExtraLife, true};
  f().DrawMovingObjects();
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, CapsuleSprites(kCapsuleExtraLife), -16, 60));
}

TEST_F(PlayfieldTest, EveryFrameIsShownOnceEvenWithCapsules) {
  f().Capsules[1] = {3, 60, 1, true};
  f().Capsules[4] = {9, 90, 2, true};
  int presents = platform->presents;
  f().DrawMovingObjects();
  EXPECT_EQ(platform->presents, presents + 1);
  presents = platform->presents;
  f().DrawBricks();
  EXPECT_EQ(platform->presents, presents + 1);
}

TEST_F(PlayfieldTest, BrickPassRedrawsWhatWasDrawnOverAndLeavesTheRestAlone) {
  f().DrawBricks();
  // Drawn over from elsewhere: a plate across two cells, a pixel in a third.
  f().Pad.Picture.FillRect({25, 15, 60, 18}, kMarker);
  f().Pad.Picture.SetPixel(CellRect(9, 4).Left + 3, CellRect(9, 4).Top + 2, kMarker);
  f().Board.Cells[CellIndex(6, 1)] = 2;  // and one cell's code changed
  // The same board drawn on a fresh form: every cell as its code shows.
  TempDir freshDir;
  HeadlessPlatform freshPlatform(freshDir.path());
  TForm1 fresh(freshPlatform);
  PatternImage(fresh.Pic);
  fresh.ZZasClick();
  fresh.Board.Cells = f().Board.Cells;
  fresh.BallX = fresh.PrevBallX = f().BallX;
  fresh.BallY = fresh.PrevBallY = f().BallY;
  fresh.PaddleX = f().PaddleX;
  fresh.NetSeconds = 0;
  fresh.DrawBricks();
  const Bitmap& want = fresh.Pad.Picture;
  f().Pad.Picture.Changes().Clear();
  f().DrawBricks();
  for (int c = 1; c <= 11; ++c)
    for (int r = 1; r <= 8; ++r) ASSERT_TRUE(AllPixelsAs(pad(), want, CellRect(c, r))) << "cell " << c << ", " << r;
  // A second pass finds every cell as it should be and draws none.
  f().Pad.Picture.Changes().Clear();
  f().DrawBricks();
  for (const TRect& r : f().Pad.Picture.Changes().Rects()) EXPECT_GE(r.Top, CellBox(1, 9).Top) << "a cell was drawn";
}

// The strip the paddle runs in is only mended each frame; whatever crossed
// it since must still be gone, as after a clear of the whole strip.
class PaddleStripTest : public PatternFixture {
 protected:
  void SetUp() override {
    PatternFixture::SetUp();
    f().ZZasClick();
    f().BallX = f().PrevBallX = 100;
    f().BallY = f().PrevBallY = 120;
    f().PaddleX = 40;
    f().DrawMovingObjects();
  }
  // The strip as a clear of the whole of it leaves it, the paddle drawn.
  ::testing::AssertionResult StripIsClearBesideThePaddle() {
    const Bitmap& pad = f().Pad.Picture;
    const int top = kPadHeight - 20, paddleLeft = f().PaddleX + 1, paddleRight = paddleLeft + f().Paddle.Width;
    for (int y = top; y < kPadHeight - 7; ++y) {
      for (int x = 1; x < kPadWidth - 1; ++x) {
        if (x >= paddleLeft && x < paddleRight && y < top + 11) continue;
        if (pad.Pixel(x, y) != 0x000000)
          return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << Hex(pad.Pixel(x, y));
      }
    }
    return ShowsAtlas(f().Pad, f().Pic, PaddleSprite(f().Paddle.SpriteX, f().Paddle.Width), paddleLeft, top);
  }
};

TEST_F(PaddleStripTest, WhereThePaddleWasAndWhatCrossedTheStripAreCleared) {
  ASSERT_TRUE(StripIsClearBesideThePaddle());
  f().DrawMovingObjects();  // a frame where the paddle stays, drawing nothing new
  f().PaddleX = 120;        // then a jump, not a step: the old place is nowhere near
  f().DrawMovingObjects();
  EXPECT_TRUE(StripIsClearBesideThePaddle());

  // Drawing from elsewhere: a plate over part of the strip, a pixel, text.
  f().Pad.Picture.FillRect({5, 185, 30, 200}, 0xFF0000);
  f().Pad.Picture.SetPixel(200, 195, 0x00FF00);
  f().Pad.Canvas.Font.Color = 0xFFFFFF;
  f().Pad.Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  f().Pad.Canvas.TextOut(150, 190, "GAME");
  f().DrawMovingObjects();
  EXPECT_TRUE(StripIsClearBesideThePaddle());
}

TEST_F(PaddleStripTest, ABorderInAnotherPenIsDrawnWhole) {
  // The flash's frames clear the strip in white; its pen depends on where
  // the ball is, so the strip's border changes colour with it.
  f().FlashTicks = 3;
  f().DrawMovingObjects();
  const Bitmap& pad = f().Pad.Picture;
  for (int x = 1; x < kPadWidth - 1; ++x)
    ASSERT_EQ(Hex(pad.Pixel(x, kPadHeight - 8)), Hex(pad.Pixel(1, kPadHeight - 8))) << "border at x " << x;
  EXPECT_EQ(pad.Pixel(30, kPadHeight - 12), 0xFFFFFFu);
  f().FlashTicks = 0;
  f().DrawMovingObjects();
  EXPECT_TRUE(StripIsClearBesideThePaddle());
}

}  // namespace
}  // namespace qeb::test
