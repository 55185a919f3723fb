// Whole screens as the player sees them, reached through the game's own
// handlers where play can reach them and set up directly where a test would
// otherwise have to play for minutes. Each checks what matters on its
// screen; with QEB_SCREENS_DIR set, each also writes its picture there
// (docs/screens holds the ones made this way).
#include <cstdlib>
#include <string>

#include "render/png.h"
#include "render/window.h"
#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

class ScreensTest : public FormFixture {
 protected:
  Bitmap Window() {
    Bitmap out;
    ComposeClientArea(f(), out);
    return out;
  }
  void Shot(const std::string& name) {
    const char* dir = std::getenv("QEB_SCREENS_DIR");
    if (dir && *dir) WritePngFile(Window(), std::string(dir) + "/" + name + ".png");
  }
  void Play() {
    f().Waiting = false;
    f().BallHeld = false;
  }
  // Puts the ball somewhere, moving right: the old place is taken along so
  // the next frame erases the ball where it was last drawn.
  void Ball(int x, int y, std::uint8_t dirY) {
    f().Pad.Canvas.Pen.Color = 0x000000;
    f().Pad.Canvas.Brush.SetColor(0x000000);
    f().Pad.Canvas.Ellipse(f().BallX, f().BallY, f().BallX + 8, f().BallY + 8);
    f().BallX = f().PrevBallX = x;
    f().BallY = f().PrevBallY = y;
    f().BallDirX = dirRight;
    f().BallDirY = dirY;
  }
  void Tick(int n) {
    for (int i = 0; i < n; ++i) f().Timer1Timer();
  }
};

TEST_F(ScreensTest, TitlePageWithHelp) {
  const Bitmap w = Window();
  EXPECT_GT(CountColour(w, LabelBounds(f().SensorLabel1), 0x000080), 0);
  EXPECT_GT(CountColour(w, LabelBounds(f().SensorLabel3), 0x0000FF), 0);
  EXPECT_EQ(f().SensorLabel2.Caption, "TOP-7");
  Shot("title-help");
}

TEST_F(ScreensTest, TitlePageWithBestPlayers) {
  const char* names[] = {"", "Mira", "Tolvar", "Quentin", "Ada", "Bo", "Kes", "Nell"};
  const int scores[] = {0, 1000000, 48211, 20350, 9120, 1234, 350, 0};
  const int levels[] = {0, 20, 15, 14, 12, 7, 3, 1};
  f().ScoreCount = 7;
  for (int i = 1; i <= 7; ++i) {
    f().ScoreNames[i] = names[i];
    f().ScoreValues[i] = scores[i];
    f().ScoreLevels[i] = static_cast<std::uint8_t>(levels[i]);
  }
  f().SensorLabel2MouseDown();
  ASSERT_TRUE(f().ShowScores);
  const Bitmap w = Window();
  EXPECT_EQ(CountColour(w, {0, 176, 224, 189}, 0x0000FF), 0);  // no address labels
  EXPECT_GT(CountColour(w, {148, 90, 168, 181}, 0xFF00FF), 0);  // levels
  Shot("title-best-players");
}

TEST_F(ScreensTest, Board1AtItsStart) {
  f().ZZasClick();
  const Bitmap w = Window();
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_TRUE(AllPixels(w, {2, 53, 21, 62}, 0xFFFFFF));           // cell (1, 6)
  EXPECT_EQ(w.Pixel(f().BallX + 4, f().BallY + 4), 0xC0C0C0u);   // the ball, held
  EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, kLevelMarkers[1], 2, 35));  // board 1's marker
  Shot("board1-start");
}

TEST_F(ScreensTest, FallingCapsulesComeOutWhole) {
  f().ZZasClick();
  Play();
  // Three bonus bricks of board 1 have just been broken.
  const int columns[] = {2, 6, 10};
  const std::uint8_t kinds[] = {kCapsulePoints, kCapsuleExtraLife, kCapsuleExtraLife};
  for (int i = 0; i < 3; ++i) {
    f().Board.Cells[CellIndex(columns[i], kRows)] = kEmptyCell;
    f().Capsules[i + 1] = {static_cast<std::uint8_t>(columns[i]), 76 + 15 * i, kinds[i], true};
  }
  Ball(30, 120, dirUp);
  f().DrawBricks();
  Tick(4);
  for (int i = 1; i <= 3; ++i) {
    const TCapsule& cap = f().Capsules[i];
    ASSERT_TRUE(cap.Active);
    EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, CapsuleSprites(cap.Kind), 20 * cap.Column - 16, cap.Y)) << "capsule " << i;
  }
  Shot("board1-capsules");
}

TEST_F(ScreensTest, Board13FlashesWhiteAndEndsBlackWithTheSpentFlashBrick) {
  f().ZZasClick();
  f().Board.Level = kFlashBoard;
  f().StartLevel();
  Play();
  // The ball just below the flash brick in cell (6, 4), on its way up.
  Ball(108, 46, dirUp);
  Tick(1);
  ASSERT_GT(f().FlashTicks, 0);
  EXPECT_EQ(f().Pad.Picture.Pixel(30, 30), 0xFFFFFFu);
  Shot("board13-flash");
  while (f().FlashTicks > 0) Tick(1);
  EXPECT_EQ(f().Pad.Picture.Pixel(30, 30), 0x000000u);
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, kFlashBrickSprite, 102, 33));
  EXPECT_EQ(f().Pad.Picture.Pixel(100, 208), 0x0000FFu);
  Shot("board13-after-flash");
}

TEST_F(ScreensTest, BossSurvivesABrickRedraw) {
  f().ZZasClick();
  f().Board.Level = 13;
  f().StartLevel();
  Play();
  Ball(20, 120, dirUp);
  f().EnterBossRound();
  Tick(3);
  ASSERT_TRUE(f().BossActive);
  Bitmap boss(35, 35);
  TCanvas(boss).CopyRect({0, 0, 35, 35}, f().Pad.Picture, {94, 35, 129, 70});
  f().DrawBricks();
  Bitmap after(35, 35);
  TCanvas(after).CopyRect({0, 0, 35, 35}, f().Pad.Picture, {94, 35, 129, 70});
  EXPECT_TRUE(SamePixels(boss, after));
  Shot("boss-round");
}

TEST_F(ScreensTest, ClosingScreenWithoutAPlaceAmongTheBest) {
  f().ZZasClick();
  // The last bonus board is under way: board 15 was the last one started.
  f().Board.Level = 15;
  f().StartLevel();
  Play();
  f().Board.Level = 19;
  f().Board.Cells = LevelTable[19];
  f().AdvancePending = true;
  f().Score = 0;
  // Low on the left, clear of the closing pictures.
  Ball(10, 151, dirDown);
  Tick(1);
  ASSERT_EQ(f().Board.Level, kClosingBoard);
  EXPECT_TRUE(f().Waiting);
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, kGameOverPicture, 50, 150));
  EXPECT_TRUE(ShowsAtlas(f().Pad, f().Pic, kSignaturePicture, 27, 40));
  Shot("closing-screen");
}

}  // namespace
}  // namespace qeb::test
