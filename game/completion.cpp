#include "app/form.h"

namespace qeb {

// Called after every brick hit. Boards 13 and 14 are never finished by
// emptying cells: 13 leads on through its flash brick, and the boss board
// is won by its two targets alone, whatever wall pieces still stand.
void TForm1::CheckLevelCleared() {
  bool remaining = false;
  if (BossActive) {
    for (std::uint8_t code : Board.Cells) {
      if (kBossTargets.Holds(code)) remaining = true;
    }
  }
  const bool flashOrBoss = Board.Level == kFlashBoard || Board.Level == kBossBoard;
  if (!flashOrBoss) {
    // Steel bricks never break, so they do not keep a board in play.
    for (std::uint8_t code : Board.Cells) {
      if (code != kEmptyCell && code != kSteelBrick) remaining = true;
    }
  }
  if (flashOrBoss && !BossActive) remaining = true;
  if (remaining) return;

  if (BossActive) {
    // The boss is beaten; board 15 follows after a short pause of play.
    BossActive = false;
    NextLevelDelay = 50;
  } else if (Board.Level > kBossBoard) {
    // The bonus boards are copied in once the ball is low enough.
    AdvancePending = true;
  } else {
    ++Board.Level;
    StartLevel();
  }
}

// The boss board replaces board 13 while the ball goes on flying, faster.
// The playfield is not cleared: every cell is drawn again, empty ones in
// black, which wipes what was left of board 13.
void TForm1::EnterBossRound() {
  BallStep = 6;
  Board.Level = kBossBoard;
  Board.Cells = LevelTable[kBossBoard];
  DrawBricks();
  BossActive = true;
  BossFrame = 0;
  PaddleStep = 9;
  BossPending = false;
}

// The closing screen. With a qualifying score the name box opens over it
// instead of the closing pictures.
void TForm1::ShowTheEnd() {
  TCanvas& c = Pad.Canvas;
  c.Brush.SetStyle(TBrushStyle::bsClear);
  c.Font.Color = clWhite;
  c.TextOut(10, 10, "The end...");
  c.TextOut(20, 25, ";-)");
  DrawStatusPanel();
  if (BeginNameEntry()) return;

  Board.Lives = 0;
  BlitToPad(kGameOverPicture, {50, 150});
  BlitToPad(kSignaturePicture, {27, 40});
  BlitToPad(kMakerLogo, {73, 76});
  Waiting = true;
}

}  // namespace qeb
