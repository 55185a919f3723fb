// The keys of the game page, the title page's Enter and the hidden mode.
#include "app/virtual_keys.h"
#include "tests/unit/rules_fixture.h"

namespace qeb::test {
namespace {

using Keys = RulesFixture;

// CheatState counts progress through the sequence: 0 is idle, 1 follows Q, and 2, reached with T,
// is armed. A second Q leaves it at 1, so Q Q T still arms.
TEST_F(Keys, AccessSequenceArmsTheHiddenMode) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    int state;
  };
  const Case cases[] = {
      {"Q", {vkQ}, 1},
      {"Q T", {vkQ, vkT}, 2},
      {"Q Q T", {vkQ, vkQ, vkT}, 2},
      {"T alone", {vkT}, 0},
      {"Q then another key", {vkQ, vkA}, 0},
      {"arrows, M and Pause leave it", {vkQ, vkLeft, vkRight, vkM, vkPause, vkT}, 2},
      {"S resets it", {vkQ, vkS, vkT}, 0},
      {"Space resets it", {vkQ, vkT, vkSpace}, 0},
      {"L keeps it armed", {vkQ, vkT, vkL, vkL}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // One form serves the whole table, so the state is cleared by hand: Q Q T ends in 2, and T
    // alone would otherwise begin armed.
    f().CheatState = 0;
    for (auto key : k.keys) f().FormKeyDown(key);
    EXPECT_EQ(f().CheatState, k.state);
  }
}

TEST_F(Keys, ArmedLevelKeysChooseTheBoard) {
  struct Case {
    std::uint16_t key;
    int from;
    int level;
  };
  const std::uint16_t vk5 = vk0 + 5, vkNumpad1 = vkNumpad0 + 1;
  // Digits, minus, equals and backslash pick boards 1 to 13, with 0 standing for 10; the numpad
  // digits pick none. The remaining keys here restart the board they are pressed on, except that
  // board 14 goes back to 13. Q is spent in the same way when armed, so it does not begin a new
  // sequence.
  const Case cases[] = {
      {vk1, 5, 1},       {vk5, 1, 5},       {vk9, 1, 9},         {vk0, 1, 10},
      {vkMinus, 1, 11},  {vkEquals, 1, 12}, {vkBackslash, 1, 13}, {vkNumpad0, 7, 7},
      {vkNumpad1, 7, 7}, {vkNumpad9, 3, 3}, {vkA, 16, 16},       {vkA, 20, 20},
      {vkA, 14, 13},     {vkQ, 9, 9},       {vkT, 9, 9},         {vkReturn, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "key " << k.key << " on board " << k.from);
    f().Board.Level = static_cast<std::uint8_t>(k.from);
    f().Board.Lives = 5;
    f().Score = 77;
    f().CheatState = 2;
    // Drops the lines of earlier cases, so that the single sound expected below belongs to this
    // key press.
    platform->lines.clear();
    f().FormKeyDown(k.key);
    EXPECT_EQ(f().Board.Level, k.level);
    EXPECT_EQ(f().Board.Cells, LevelTable[k.level]);
    EXPECT_EQ(f().CheatState, 0);
    EXPECT_EQ(f().Board.Lives, 5);
    // The score is cleared when the press lands on board 1, as key 1 from board 5 does; key 5 from
    // board 1 keeps the 77.
    EXPECT_EQ(f().Score, k.level == 1 ? 0 : 77);
    EXPECT_EQ(SoundLines(), (std::vector<std::string>{"sound 4"})) << "one board start";
    EXPECT_TRUE(f().Waiting && f().BallHeld);
    EXPECT_FALSE(f().BossActive);
  }
}

TEST_F(Keys, ArmedLAndFunctionKeys) {
  f().FormKeyDown(vkQ);
  f().FormKeyDown(vkT);
  f().FormKeyDown(vkL);
  EXPECT_EQ(f().Board.Lives, 11);
  EXPECT_EQ(f().CheatState, 2);

  // L has left the mode armed, so F3 needs no new Q and T. From 180, a paddle 44 wide would reach
  // 224, two past the limit of 222, so it has to move back to 178.
  f().PaddleX = 180;
  f().FormKeyDown(vkF3);
  EXPECT_EQ(f().PaddleSize, 3);
  EXPECT_EQ(f().Paddle.Width, 44);
  EXPECT_EQ(f().PaddleX, 224 - 2 - 44) << "kept inside the right wall";
  EXPECT_EQ(f().CheatState, 0);
  EXPECT_FALSE(f().Waiting) << "the board goes on";

  // A function key disarms the mode, so the sequence is typed again for each one. F2 comes last
  // because the unarmed F3 below is checked against size 2.
  for (auto [key, size] : {std::pair{vkF1, 1}, {vkF2, 2}}) {
    f().FormKeyDown(vkQ);
    f().FormKeyDown(vkT);
    f().FormKeyDown(key);
    EXPECT_EQ(f().PaddleSize, size);
  }
  // Not armed, F3 is just another key.
  f().FormKeyDown(vkF3);
  EXPECT_EQ(f().PaddleSize, 2);
  // L followed by a level key: 11 lives on the chosen board.
  f().Board.Lives = 2;
  // L keeps the mode armed for the 4, and a level key leaves the lives alone, so the 11 outlast
  // the change of board. The sum vk0 + 4 is an int; the cast gives the braced list a single
  // element type.
  for (std::uint16_t key : {vkQ, vkT, vkL, static_cast<std::uint16_t>(vk0 + 4)}) f().FormKeyDown(key);
  EXPECT_EQ(f().Board.Lives, 11);
  EXPECT_EQ(f().Board.Level, 4);
}

TEST_F(Keys, ArmedSRestartsTheBoardAndThenSwitchesTheSound) {
  f().Board.Level = 6;
  f().FormKeyDown(vkQ);
  f().FormKeyDown(vkT);
  platform->lines.clear();
  // The board start must still be heard although this same press ends with the sound off, so the
  // restart has to come before the switch.
  f().FormKeyDown(vkS);
  EXPECT_EQ(SoundLines(), (std::vector<std::string>{"sound 4"}));
  EXPECT_FALSE(f().SoundOn);
  EXPECT_TRUE(f().Waiting && f().BallHeld);
  f().FormKeyDown(vkS);
  EXPECT_TRUE(f().SoundOn);
}

TEST_F(Keys, EnterOnTheTitlePageFallsThroughToTheGamePage) {
  f().Notebook1.PageIndex = 1;
  // A half-typed sequence: its return to 0 shows that the press also went through the game page's
  // key handling.
  f().CheatState = 1;
  platform->lines.clear();
  f().FormKeyDown(vkReturn);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_EQ(f().Board.Level, 1);
  EXPECT_EQ(f().CheatState, 0);
  EXPECT_EQ(f().Label1.Caption, "13");
  EXPECT_EQ(Sounds(kSoundBoardStart), 1);

  // Armed, the same press is a level command without a level key: board 1
  // starts a second time.
  f().Notebook1.PageIndex = 1;
  f().CheatState = 2;
  platform->lines.clear();
  f().FormKeyDown(vkReturn);
  EXPECT_EQ(Sounds(kSoundBoardStart), 2);
  EXPECT_EQ(f().CheatState, 0);
}

TEST_F(Keys, TitlePageIgnoresEverythingButEnter) {
  f().Notebook1.PageIndex = 1;
  // With AutoMove off, a key release on the game page stops the paddle, so an unchanged PaddleMove
  // shows that the release was ignored too.
  f().AutoMove = false;
  f().PaddleMove = moveLeft;
  const bool sound = f().SoundOn;
  for (std::uint16_t key : {vkS, vkM, vkLeft, vkSpace, vkQ}) f().FormKeyDown(key);
  f().FormKeyUp(vkLeft);
  EXPECT_EQ(f().SoundOn, sound);
  EXPECT_FALSE(f().AutoMove);
  EXPECT_EQ(f().PaddleMove, moveLeft);
  EXPECT_EQ(f().CheatState, 0);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
}

TEST_F(Keys, NameEntryIgnoresKeyDownButKeyUpStillStopsThePaddle) {
  f().NameEntry = true;
  f().PaddleMove = moveRight;
  f().FormKeyDown(vkLeft);
  f().FormKeyDown(vkS);
  EXPECT_EQ(f().PaddleMove, moveRight);
  EXPECT_TRUE(f().SoundOn);
  f().FormKeyUp(vkA);
  EXPECT_EQ(f().PaddleMove, moveStill);
}

TEST_F(Keys, ArrowsAndAutoMove) {
  // Has to be off for the first half, since with it on a release leaves the paddle moving. M
  // toggles it.
  f().AutoMove = false;
  f().FormKeyDown(vkRight);
  EXPECT_EQ(f().PaddleMove, moveRight);
  EXPECT_EQ(f().Label1.Caption, "39");
  f().FormKeyUp(vkA);  // any key up stops it
  EXPECT_EQ(f().PaddleMove, moveStill);

  f().FormKeyDown(vkM);
  EXPECT_TRUE(f().AutoMove);
  f().FormKeyDown(vkLeft);
  f().FormKeyUp(vkLeft);
  EXPECT_EQ(f().PaddleMove, moveLeft) << "auto-move keeps it going";
  f().FormKeyDown(vkRight);
  EXPECT_EQ(f().PaddleMove, moveRight) << "the other arrow reverses it at once";
  f().FormKeyDown(vkM);
  EXPECT_FALSE(f().AutoMove);
}

TEST_F(Keys, SpacePauseAndTheEndOfTheGame) {
  // Two flags tell the states apart: a board start sets both Waiting and BallHeld, a pause in play
  // sets Waiting alone, and Space clears whichever are set.
  f().ZZasClick();
  f().FormKeyDown(vkPause);
  EXPECT_TRUE(f().Waiting && f().BallHeld) << "a pause at a board start changes nothing";
  f().FormKeyDown(vkSpace);
  EXPECT_FALSE(f().Waiting || f().BallHeld);
  f().FormKeyDown(vkPause);
  EXPECT_TRUE(f().Waiting);
  EXPECT_FALSE(f().BallHeld);
  f().FormKeyDown(vkSpace);
  EXPECT_FALSE(f().Waiting);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);

  // Game over without a name: L gives 11 lives, and Space resumes play.
  f().Board.Lives = 0;
  f().Waiting = true;
  // L leaves the mode armed, so the Space after it arrives in state 2 and must still resume play.
  for (std::uint16_t key : {vkQ, vkT, vkL}) f().FormKeyDown(key);
  f().FormKeyDown(vkSpace);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_EQ(f().Board.Lives, 11);
  EXPECT_FALSE(f().Waiting);
}

TEST_F(Keys, BoardThirteenChosenByKeyLeadsIntoTheBossRound) {
  for (std::uint16_t key : {vkQ, vkT, vkBackslash}) f().FormKeyDown(key);
  EXPECT_EQ(f().Board.Level, kFlashBoard);
  EXPECT_EQ(f().PaddleSize, 1) << "board 13 starts with a smaller paddle";
  f().FormKeyDown(vkSpace);
  // Hit the flash brick twice from below.
  for (int i = 0; i < 2; ++i) {
    // The ball is placed afresh for each hit, because the first bounce changes its course.
    Ball(105, 47, dirRight, dirUp);
    f().Timer1Timer();
  }
  EXPECT_TRUE(f().BossPending);
  // The second hit leaves the boss round pending; this later tick, with the ball heading down,
  // starts it and changes the board.
  Ball(60, 151, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_TRUE(f().BossActive);
  EXPECT_EQ(f().Board.Level, kBossBoard);
}

}  // namespace
}  // namespace qeb::test
