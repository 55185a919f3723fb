#include "app/form.h"

namespace qeb {
namespace {

struct LevelSettings {
  int BallStep;  // 0: left as it was
  int PaddleStep;
};

// Indexed by level; the emblems' places are the atlas's (kEmblemPlaces).
// 16 to 20 keep the ball's speed of the board before them.
constexpr LevelSettings kLevelSettings[kClosingBoard + 1] = {
    {0, 6},                                                    // (no level 0)
    {4, 6}, {5, 6}, {5, 6}, {5, 6}, {5, 6}, {5, 6},            // 1-6
    {5, 6}, {5, 6}, {5, 6}, {5, 6}, {6, 9}, {6, 9},            // 7-12
    {6, 9}, {6, 9}, {6, 9},                                    // 13-15
    {0, 6}, {0, 6}, {0, 6}, {0, 6}, {0, 6},                    // 16-20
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

  // The emblems of boards 1 to 6 lie in the atlas's upper emblem row, those
  // of 7 to 12 in the lower. A board without an emblem keeps EmblemX and
  // takes the lower row.
  EmblemY = kEmblemPlaces[1].Y;
  PaddleStep = 6;
  if (level > 6) EmblemY = kEmblemPlaces[7].Y;
  if (level >= 1 && level <= kClosingBoard) {
    if (level <= kZodiacBoards) {
      EmblemX = kEmblemPlaces[level].X;
      EmblemY = kEmblemPlaces[level].Y;
    }
    const LevelSettings& row = kLevelSettings[level];
    if (row.BallStep != 0) BallStep = static_cast<std::uint8_t>(row.BallStep);
    PaddleStep = static_cast<std::uint8_t>(row.PaddleStep);
  }
  if (level == 1) Score = 0;
  if ((level == 4 || level == kFlashBoard) && PaddleSize > 1) --PaddleSize;

  SetPaddleSize(PaddleSize);

  if (level <= kZodiacBoards) BlitToPad(Emblems(EmblemX, EmblemY), {86, 100});
  DrawLevelMarkers();
  Waiting = true;
  BallHeld = true;
  DrawStatusPanel();
  DrawBricks();
}

void TForm1::SetPaddleSize(std::uint8_t size) {
  if (size >= 1 && size <= 3) {
    const TRect sprite = kPaddleSprites[size];
    Paddle = {sprite.Width(), sprite.Left};
  }
  if (PaddleX > Pad.Width() - 2 - Paddle.Width) PaddleX = Pad.Width() - 2 - Paddle.Width;
  if (PaddleSize > 3) PaddleSize = 3;
  if (PaddleSize == 0) PaddleSize = 1;
}

}  // namespace qeb
