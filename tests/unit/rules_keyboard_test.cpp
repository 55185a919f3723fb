// The keys of the game page, the title page's Enter and the hidden mode.
#include "tests/unit/rules_fixture.h"

namespace qeb::test {
namespace {

using Keys = RulesFixture;

// Key codes as FormKeyDown receives them. The cases below write the other keys as plain numbers,
// such as 37 and 39 for the left and right arrows.
constexpr std::uint16_t Q = 81, T = 84, L = 76, S = 83, M = 77, Space = 32, Enter = 13, Pause = 19;

// CheatState counts the progress: 0 at rest, 1 after Q, 2 once T follows. A second Q stays at 1
// instead of starting over, so Q Q T still arms.
TEST_F(Keys, AccessSequenceArmsTheHiddenMode) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;
    int state;
  };
  const Case cases[] = {
      {"Q", {Q}, 1},
      {"Q T", {Q, T}, 2},
      {"Q Q T", {Q, Q, T}, 2},
      {"T alone", {T}, 0},
      {"Q then another key", {Q, 65}, 0},
      {"arrows, M and Pause leave it", {Q, 37, 39, M, Pause, T}, 2},
      {"S resets it", {Q, S, T}, 0},
      {"Space resets it", {Q, T, Space}, 0},
      {"L keeps it armed", {Q, T, L, L}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one form, so the state left by the case before has to be cleared.
    f().CheatState = 0;
    for (auto key : k.keys) f().FormKeyDown(key);
    EXPECT_EQ(f().CheatState, k.state);
  }
}

// An armed key is used up whether or not it names a board. One that names none starts the current
// board again, so 96 on board 7 gives board 7 afresh with its cells reloaded.
TEST_F(Keys, ArmedLevelKeysChooseTheBoard) {
  struct Case {
    std::uint16_t key;
    int from;
    int level;
  };
  const Case cases[] = {
      {49, 5, 1},    {53, 1, 5},   {57, 1, 9},    {48, 1, 10},   {189, 1, 11},  {187, 1, 12},
      {220, 1, 13},  {96, 7, 7},   {97, 7, 7},    {105, 3, 3},   {65, 16, 16},  {65, 20, 20},
      {65, 14, 13},  {Q, 9, 9},    {T, 9, 9},     {Enter, 2, 2},
  };
  // Everything a command could alter is set again for each case; 5 lives and 77 points are marks
  // that show whether a board start touched them.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "key " << k.key << " on board " << k.from);
    f().Board.Level = static_cast<std::uint8_t>(k.from);
    f().Board.Lives = 5;
    f().Score = 77;
    f().CheatState = 2;
    platform->lines.clear();
    f().FormKeyDown(k.key);
    EXPECT_EQ(f().Board.Level, k.level);
    EXPECT_EQ(f().Board.Cells, LevelTable[k.level]);
    EXPECT_EQ(f().CheatState, 0);
    EXPECT_EQ(f().Board.Lives, 5);
    // Only a start of board 1 clears the score. Reaching any other board here keeps the 77 points.
    EXPECT_EQ(f().Score, k.level == 1 ? 0 : 77);
    EXPECT_EQ(SoundLines(), (std::vector<std::string>{"sound 4"})) << "one board start";
    EXPECT_TRUE(f().Waiting && f().BallHeld);
    EXPECT_FALSE(f().BossActive);
  }
}

TEST_F(Keys, ArmedLAndFunctionKeys) {
  f().FormKeyDown(Q);
  f().FormKeyDown(T);
  f().FormKeyDown(L);
  EXPECT_EQ(f().Board.Lives, 11);
  // L does not use up the armed state, so another command can follow without Q and T again.
  EXPECT_EQ(f().CheatState, 2);

  // At 180 a paddle 44 wide would reach 224, past the wall's inner edge at 222, so growing has to
  // pull it back to 178.
  f().PaddleX = 180;
  f().FormKeyDown(114);  // F3
  EXPECT_EQ(f().PaddleSize, 3);
  EXPECT_EQ(f().Paddle.Width, 44);
  EXPECT_EQ(f().PaddleX, 224 - 2 - 44) << "kept inside the right wall";
  EXPECT_EQ(f().CheatState, 0);
  EXPECT_FALSE(f().Waiting) << "the board goes on";

  // 112 gives size 1 and 113 gives size 2. The loop ends on size 2, which the unarmed check after
  // it expects to find unchanged.
  for (std::uint16_t key : {112, 113}) {
    f().FormKeyDown(Q);
    f().FormKeyDown(T);
    f().FormKeyDown(key);
    EXPECT_EQ(f().PaddleSize, key - 111);
  }
  // Not armed, F1 is just another key.
  f().FormKeyDown(114);
  EXPECT_EQ(f().PaddleSize, 2);
  // L followed by a level key: 11 lives on the chosen board.
  f().Board.Lives = 2;
  // The board start must leave the lives alone, or the 11 from L would be lost when 52 picks board
  // 4.
  for (std::uint16_t key : {Q, T, L, static_cast<std::uint16_t>(52)}) f().FormKeyDown(key);
  EXPECT_EQ(f().Board.Lives, 11);
  EXPECT_EQ(f().Board.Level, 4);
}

// Armed, S counts as a command without a level key and still does its ordinary job. The start
// sound is recorded although SoundOn is false afterwards.
TEST_F(Keys, ArmedSRestartsTheBoardAndThenSwitchesTheSound) {
  f().Board.Level = 6;
  f().FormKeyDown(Q);
  f().FormKeyDown(T);
  platform->lines.clear();
  f().FormKeyDown(S);
  EXPECT_EQ(SoundLines(), (std::vector<std::string>{"sound 4"}));
  EXPECT_FALSE(f().SoundOn);
  EXPECT_TRUE(f().Waiting && f().BallHeld);
  // The first S used up the armed state, so this one only switches the sound back.
  f().FormKeyDown(S);
  EXPECT_TRUE(f().SoundOn);
}

TEST_F(Keys, EnterOnTheTitlePageFallsThroughToTheGamePage) {
  f().Notebook1.PageIndex = 1;
  f().CheatState = 1;
  platform->lines.clear();
  f().FormKeyDown(Enter);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_EQ(f().Board.Level, 1);
  EXPECT_EQ(f().CheatState, 0);
  // Label1 shows the code of the last key handled on the game page, so 13 proves that the same
  // press went on there after starting the game.
  EXPECT_EQ(f().Label1.Caption, "13");
  EXPECT_EQ(Sounds(4), 1);

  // Armed, the same press is a level command without a level key: board 1
  // starts a second time.
  f().Notebook1.PageIndex = 1;
  // Set directly, because the title page ignores Q and T.
  f().CheatState = 2;
  platform->lines.clear();
  f().FormKeyDown(Enter);
  EXPECT_EQ(Sounds(4), 2);
  EXPECT_EQ(f().CheatState, 0);
}

TEST_F(Keys, TitlePageIgnoresEverythingButEnter) {
  f().Notebook1.PageIndex = 1;
  f().AutoMove = false;
  // A moving paddle with auto-move off is what a key-up would stop, so an ignored key-up shows as
  // moveLeft unchanged.
  f().PaddleMove = moveLeft;
  const bool sound = f().SoundOn;
  for (std::uint16_t key : {S, M, static_cast<std::uint16_t>(37), Space, Q}) f().FormKeyDown(key);
  f().FormKeyUp(37);
  EXPECT_EQ(f().SoundOn, sound);
  EXPECT_FALSE(f().AutoMove);
  EXPECT_EQ(f().PaddleMove, moveLeft);
  EXPECT_EQ(f().CheatState, 0);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
}

TEST_F(Keys, NameEntryIgnoresKeyDownButKeyUpStillStopsThePaddle) {
  f().NameEntry = true;
  f().PaddleMove = moveRight;
  f().FormKeyDown(37);
  f().FormKeyDown(S);
  EXPECT_EQ(f().PaddleMove, moveRight);
  EXPECT_TRUE(f().SoundOn);
  // Key-up is not held back by NameEntry, and 65 shows that it need not be an arrow.
  f().FormKeyUp(65);
  EXPECT_EQ(f().PaddleMove, moveStill);
}

TEST_F(Keys, ArrowsAndAutoMove) {
  // With auto-move on, the key-up below would not stop the paddle.
  f().AutoMove = false;
  f().FormKeyDown(39);
  EXPECT_EQ(f().PaddleMove, moveRight);
  EXPECT_EQ(f().Label1.Caption, "39");
  f().FormKeyUp(65);  // any key up stops it
  EXPECT_EQ(f().PaddleMove, moveStill);

  f().FormKeyDown(M);
  EXPECT_TRUE(f().AutoMove);
  f().FormKeyDown(37);
  f().FormKeyUp(37);
  EXPECT_EQ(f().PaddleMove, moveLeft) << "auto-move keeps it going";
  f().FormKeyDown(39);
  EXPECT_EQ(f().PaddleMove, moveRight) << "the other arrow reverses it at once";
  f().FormKeyDown(M);
  EXPECT_FALSE(f().AutoMove);
}

TEST_F(Keys, SpacePauseAndTheEndOfTheGame) {
  // SetUp put the ball in play, so a new game is started to get back to a board start, with
  // Waiting and BallHeld both set.
  f().ZZasClick();
  f().FormKeyDown(Pause);
  EXPECT_TRUE(f().Waiting && f().BallHeld) << "a pause at a board start changes nothing";
  f().FormKeyDown(Space);
  EXPECT_FALSE(f().Waiting || f().BallHeld);
  f().FormKeyDown(Pause);
  EXPECT_TRUE(f().Waiting);
  // BallHeld tells a pause from a board start: a pause stops play but leaves the ball free.
  EXPECT_FALSE(f().BallHeld);
  f().FormKeyDown(Space);
  EXPECT_FALSE(f().Waiting);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);

  // Game over without a name: L gives 11 lives, and Space resumes play.
  f().Board.Lives = 0;
  f().Waiting = true;
  for (std::uint16_t key : {Q, T, L}) f().FormKeyDown(key);
  // By now L has replaced the 0 lives, so Space finds a game that can go on and stays on the game
  // page.
  f().FormKeyDown(Space);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_EQ(f().Board.Lives, 11);
  EXPECT_FALSE(f().Waiting);
}

TEST_F(Keys, BoardThirteenChosenByKeyLeadsIntoTheBossRound) {
  for (std::uint16_t key : {Q, T, static_cast<std::uint16_t>(220)}) f().FormKeyDown(key);
  EXPECT_EQ(f().Board.Level, 13);
  EXPECT_EQ(f().PaddleSize, 1) << "board 13 starts with a smaller paddle";
  // A board chosen by key waits with the ball held; Space releases it so that the ticks below
  // play.
  f().FormKeyDown(Space);
  // Hit the flash brick twice from below.
  for (int i = 0; i < 2; ++i) {
    // The ball is placed again for the second hit, since the tick has moved it.
    Ball(105, 47, dirRight, dirUp);
    f().Timer1Timer();
  }
  // The second hit only makes the boss round pending. It begins, and the level goes from 13 to 14,
  // on the later tick with the ball coming down from y 151.
  EXPECT_TRUE(f().BossPending);
  Ball(60, 151, dirRight, dirDown);
  f().Timer1Timer();
  EXPECT_TRUE(f().BossActive);
  EXPECT_EQ(f().Board.Level, 14);
}

}  // namespace
}  // namespace qeb::test
