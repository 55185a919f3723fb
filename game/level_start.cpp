#include "app/form.h"

namespace qeb {
namespace {

struct LevelSettings {
  int EmblemX;  // 0: left as it was
  int BallStep;  // 0: left as it was
  int PaddleStep;
};

// Indexed by level. Levels 13 and up show no emblem; 16 to 20 keep the
// ball's speed of the board before them.
constexpr LevelSettings kLevelSettings[kClosingBoard + 1] = {
    {0, 0, 6},                                                    // (no level 0)
    {11, 4, 6},  {69, 5, 6},  {127, 5, 6}, {187, 5, 6}, {247, 5, 6}, {307, 5, 6},   // 1-6
    {11, 5, 6},  {69, 5, 6},  {127, 5, 6}, {187, 5, 6}, {247, 6, 9}, {307, 6, 9},   // 7-12
    {0, 6, 9},   {0, 6, 9},   {0, 6, 9},                                            // 13-15
    {0, 0, 6},   {0, 0, 6},   {0, 0, 6},   {0, 0, 6},   {0, 0, 6},                  // 16-20
};

}  // namespace

void TForm1::ZZasClick() {
  Notebook1.PageIndex = kGamePage;
  Board.Level = 1;
  Board.Lives = 3;
  PaddleSize = 2;
  StartLevel();
}

void TForm1::StartLevel() {
  PlaySound(kSoundBoardStart);
  NameEntry = false;
  BossActive = false;
  BossPending = false;
  AdvancePending = false;
  // A countdown left over from the boss round of an earlier game must not
  // make a new game, or a chosen board, jump ahead when it runs out; the
  // countdown's own start of board 15 has already brought it to 0.
  NextLevelDelay = 0;

  // Black inside a blue frame, the frame open along the bottom edge.
  TCanvas& c = Pad.Canvas;
  c.Brush.SetColor(0x000000);
  c.Pen.Color = 0x0000FF;
  c.Rectangle(0, 0, Pad.Width(), Pad.Height());
  c.Pen.Color = 0x000000;
  c.MoveTo(1, 208);
  c.LineTo(223, 208);

  const std::int32_t s = static_cast<std::int32_t>(RandomBelow(50));
  for (int i = 1; i <= kCapsuleSlots; ++i) Capsules[i].Active = false;
  PaddleX = 62 + s;
  BallX = 75 + s;
  BallY = 170;
  BallDirX = static_cast<std::uint8_t>(1 + RandomBelow(2));
  BallDirY = dirUp;
  PrevBallX = BallX;
  PrevBallY = BallY;

  const int level = Board.Level;
  if (level >= 1 && level <= kClosingBoard) Board.Cells = LevelTable[level];

  EmblemY = 82;
  PaddleStep = 6;
  if (level > 6) EmblemY = 143;
  if (level >= 1 && level <= kClosingBoard) {
    const LevelSettings& row = kLevelSettings[level];
    if (row.EmblemX != 0) EmblemX = row.EmblemX;
    if (row.BallStep != 0) BallStep = static_cast<std::uint8_t>(row.BallStep);
    PaddleStep = static_cast<std::uint8_t>(row.PaddleStep);
  }
  if (level == 1) Score = 0;
  if ((level == 4 || level == kFlashBoard) && PaddleSize > 1) --PaddleSize;

  SetPaddleSize(PaddleSize);

  if (level <= kZodiacBoards) BlitToPad(EmblemX, EmblemY, EmblemX + 50, EmblemY + 47, 86, 100);
  DrawLevelMarkers();
  Waiting = true;
  BallHeld = true;
  DrawStatusPanel();
  DrawBricks();
}

void TForm1::SetPaddleSize(std::uint8_t size) {
  switch (size) {
    case 1: Paddle = {31, 37}; break;
    case 2: Paddle = {37, 0}; break;
    case 3: Paddle = {44, 68}; break;
    default: break;
  }
  if (PaddleX > Pad.Width() - 2 - Paddle.Width) PaddleX = Pad.Width() - 2 - Paddle.Width;
  if (PaddleSize > 3) PaddleSize = 3;
  if (PaddleSize == 0) PaddleSize = 1;
}

}  // namespace qeb
