// Lives lost at the bottom edge and by capsule, the game over, the net's time.
#include "app/virtual_keys.h"
#include "tests/unit/rules_fixture.h"

namespace qeb::test {
namespace {

using Lives = RulesFixture;

// Each tick takes one life, from 3 down to 0, and only the last loss adds the game over sound.
// Unlike a board start, which also waits, the game over leaves the ball not held.
TEST_F(Lives, ThreeMissedBallsEndTheGame) {
  Cell(1, 1) = 1;
  std::vector<std::vector<std::string>> sounds;
  for (int loss = 1; loss <= 3; ++loss) {
    platform->lines.clear();
    // The ball is put back before each tick because the bounce has turned it upwards. With a step
    // of 5 it would pass 200, and it ends exactly there.
    Ball(100, 198, dirRight, dirDown);
    f().Timer1Timer();
    sounds.push_back(SoundLines());
    EXPECT_EQ(f().Board.Lives, 3 - loss);
    EXPECT_EQ(f().BallY, 200) << "the ball bounces off the bottom edge";
    EXPECT_EQ(f().BallDirY, dirUp);
    EXPECT_TRUE(PanelIsCurrent()) << "the panel shows the lives left";
  }
  EXPECT_EQ(sounds, (std::vector<std::vector<std::string>>{{"sound 5"}, {"sound 5"}, {"sound 5", "sound 6"}}));
  EXPECT_TRUE(f().Waiting);
  EXPECT_FALSE(f().BallHeld);
  EXPECT_FALSE(f().NameEntry) << "a score of 0 earns no place";
  EXPECT_TRUE(PadShowsAtlas(kGameOverPicture, 50, 150));

  // The game is over: the tick stops, Space goes to the title page.
  const int x = f().BallX;
  // Waiting makes this tick return without moving the ball. With no lives left, Space then leads
  // to page 1 instead of resuming play.
  f().Timer1Timer();
  EXPECT_EQ(f().BallX, x);
  f().FormKeyDown(vkSpace);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
}

// A loss at the bottom edge that opens the name box ends the tick there, so the only picture
// presented is the one with the box.
TEST_F(Lives, QualifyingScoreOpensTheNameBoxAndEndsTheTick) {
  f().Board.Lives = 1;
  f().Score = 120;
  int presents = platform->presents;
  Ball(100, 198, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Lives, 0);
  EXPECT_TRUE(f().NameEntry);
  EXPECT_TRUE(f().TypedName.empty());
  // The box with its cursor, "_" in white bold letters on the input field.
  TImage want(224, 209);
  want.Canvas.CopyRect({50, 140, 177, 183}, f().Pic.Picture, kNameBox);
  // The pad's own font is taken over so that both images draw the same glyph, and the clear brush
  // keeps the box visible behind it.
  want.Canvas.Font = f().Pad.Canvas.Font;
  want.Canvas.Font.Color = clWhite;
  want.Canvas.Brush.SetStyle(TBrushStyle::bsClear);
  want.Canvas.TextOut(62, 163, "_");
  for (int y = 140; y < 183; ++y)
    for (int x = 50; x < 177; ++x) ASSERT_EQ(f().Pad.Picture.Pixel(x, y), want.Picture.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(platform->presents, presents + 1) << "shown at once, and no frame after it";
  EXPECT_EQ(SoundLines(), (std::vector<std::string>{"sound 5", "sound 6"}));
}

// With fewer than seven entries any score above 0 earns a place, even 1 below six entries of 994
// and more. With seven it must beat the lowest: 500 against 500 fails, 501 passes.
TEST_F(Lives, QualificationForTheBestPlayers) {
  struct Case {
    int count;
    int lowest;  // the score of entry 7 when full
    int score;
    bool qualifies;
  };
  const Case cases[] = {
      {0, 0, 0, false}, {0, 0, 1, true},   {6, 0, 0, false},  {6, 0, 1, true},
      {7, 500, 500, false}, {7, 500, 501, true}, {7, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.count << " entries, lowest " << k.lowest << ", score " << k.score);
    // A qualifying case leaves this true, so it is cleared before the next one.
    f().NameEntry = false;
    f().ScoreCount = static_cast<std::uint8_t>(k.count);
    for (int i = 1; i <= 7; ++i) f().ScoreValues[i] = i <= k.count ? 1000 - i : 0;
    if (k.count == 7) f().ScoreValues[7] = k.lowest;
    f().Score = k.score;
    // Must be emptied when the box opens and left alone when it does not.
    f().TypedName = "xy";
    EXPECT_EQ(f().BeginNameEntry(), k.qualifies);
    EXPECT_EQ(f().NameEntry, k.qualifies);
    EXPECT_EQ(f().TypedName, k.qualifies ? "" : "xy");
  }
}

// The second capsule is used up but finds no life to take, so the count stays at 0 and the two
// sounds are played once. The ball still makes its step of 5 in this tick.
TEST_F(Lives, LoseLifeCapsuleWithTheLastLifeEndsTheGameWhereTheBallIs) {
  f().Board.Lives = 1;
  f().PaddleX = 100;
  f().Capsules[1] = {6, 187, kCapsuleLoseLife, true};
  f().Capsules[2] = {6, 187, kCapsuleLoseLife, true};  // a second one in the same pass
  Ball(20, 100, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Lives, 0) << "no wrap to 255";
  EXPECT_TRUE(f().Waiting);
  EXPECT_EQ(f().BallX, 25);
  EXPECT_EQ(f().BallY, 105);
  EXPECT_EQ(SoundLines(), (std::vector<std::string>{"sound 5", "sound 6"}));
  EXPECT_FALSE(f().Capsules[2].Active);
}

// Unlike a loss at the bottom edge, a loss in the capsule pass lets the rest
// of the pass and the frame run even when the name box has opened.
TEST_F(Lives, NameBoxOpenedByACapsuleStillLetsThePassAndTheFrameRun) {
  f().Board.Lives = 1;
  f().Score = 500;
  f().PaddleX = 100;
  f().NetSeconds = 0;
  f().Capsules[1] = {6, 187, kCapsuleLoseLife, true};  // the last life
  f().Capsules[2] = {6, 187, kCapsulePoints, true};    // caught after it
  Ball(20, 100, dirRight, dirDown);
  const int presents = platform->presents;
  f().Timer1Timer();
  EXPECT_TRUE(f().NameEntry);
  EXPECT_EQ(f().Board.Lives, 0);
  EXPECT_FALSE(f().Capsules[2].Active);
  // That is 554: score gained after the box has opened still counts.
  EXPECT_EQ(f().Score, 500 + 4 * 1 + 50);
  EXPECT_EQ(platform->presents, presents + 2) << "the name box at once, then the frame";
  // The ball moved from 20, 100 to 25, 105, and the pixel tested lies 4 further in on both axes.
  EXPECT_EQ(f().Pad.Picture.Pixel(29, 109), 0xC0C0C0u) << "the ball drawn at its new place";
}

// The bottom edge takes the last life first, then the capsule pass gives one back. This needs the
// score of 0: a name box opened at the edge would end the tick before the capsules. The game still
// waits, but Space now finds a life and resumes.
TEST_F(Lives, ExtraLifeCaughtInTheTickThatEndedTheGameResumesPlay) {
  f().Board.Lives = 1;
  f().PaddleX = 0;
  f().Capsules[1] = {9, 187, kCapsuleExtraLife, true};  // under a paddle at 170
  f().PaddleX = 160;
  Ball(60, 198, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_EQ(f().Board.Lives, 1);
  EXPECT_TRUE(f().Waiting);
  f().FormKeyDown(vkSpace);
  EXPECT_EQ(f().Notebook1.PageIndex, 0) << "play resumes";
  EXPECT_FALSE(f().Waiting);
}

// The line is drawn by hand, so only the erasing is tested. Calls 1 to 24 leave it alone, and call
// 25 reaches 0 and paints it black.
TEST_F(Lives, NetHoldsFor25SecondsAndIsErasedAtZero) {
  f().Pad.Canvas.Pen.Color = 0x00FF00;
  f().Pad.Canvas.MoveTo(1, 187);
  f().Pad.Canvas.LineTo(223, 187);
  f().NetSeconds = 25;
  for (int s = 24; s >= 1; --s) {
    f().Timer2Timer();
    ASSERT_EQ(f().NetSeconds, s);
    ASSERT_EQ(f().Pad.Picture.Pixel(100, 187), 0x00FF00u);
  }
  f().Timer2Timer();
  EXPECT_EQ(f().NetSeconds, 0);
  EXPECT_EQ(f().Pad.Picture.Pixel(1, 187), clBlack);
  EXPECT_EQ(f().Pad.Picture.Pixel(222, 187), clBlack);
  EXPECT_EQ(f().Pad.Picture.Pixel(223, 187), 0x0000FFu) << "the line ends before the frame at x 223";
  // Puts one pixel back, so that a further erase at 0 would be noticed. The count must also stay
  // at 0 and not wrap.
  f().Pad.Picture.SetPixel(100, 187, 0x00FF00);
  f().Timer2Timer();
  EXPECT_EQ(f().NetSeconds, 0);
  EXPECT_EQ(f().Pad.Picture.Pixel(100, 187), 0x00FF00u) << "nothing drawn without a net";
}

// Timer2 takes no notice of the page shown, so the net runs down on the title page too.
TEST_F(Lives, NetCountsDownWhateverTheGameIsDoing) {
  f().NetSeconds = 10;
  f().Notebook1.PageIndex = 1;
  f().Timer2Timer();
  EXPECT_EQ(f().NetSeconds, 9);
  f().ZZasClick();
  EXPECT_EQ(f().NetSeconds, 9) << "a new game keeps the net";
}

}  // namespace
}  // namespace qeb::test
