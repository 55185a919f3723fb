#include <algorithm>

#include "app/form.h"

namespace qeb {
namespace {

std::uint8_t TurnedX(std::uint8_t dir) { return dir == dirLeft ? dirRight : dirLeft; }
std::uint8_t TurnedY(std::uint8_t dir) { return dir == dirUp ? dirDown : dirUp; }

}  // namespace

// Nothing runs while a name is typed, on the title page, or while play is
// suspended without a ball on the paddle (pause, game over, closing screen).
// The window's loop asks this too, and does not wake for ticks that would
// change nothing.
bool TForm1::Timer1WouldIdle() const {
  return NameEntry || Notebook1.PageIndex == kTitlePage || (Waiting && !BallHeld);
}

// One tick of the game. Everything that moves, moves here, in pixels per
// tick; the order of the steps is part of the game's feel (and of every
// recorded game), so it is kept exactly.
void TForm1::Timer1Timer() {
  const int W = Pad.Width();
  const int H = Pad.Height();

  if (Timer1WouldIdle()) return;

  // Board transitions. They come before the ball's previous position is
  // taken, so the erase at the end of the tick uses the position after them.
  if (BossPending && BallY > 150) EnterBossRound();
  if (AdvancePending && BallY > 150) {
    // The bonus boards follow one another without a restart: only the
    // bricks, the level and the speeds change, the ball keeps flying.
    AdvancePending = false;
    ++Board.Level;
    BallStep = 6;
    Board.Cells = LevelTable[Board.Level];
    DrawBricks();
    PaddleStep = 9;
  }
  if (NextLevelDelay > 0) {
    --NextLevelDelay;
    if (NextLevelDelay == 0) {
      ++Board.Level;
      StartLevel();
    }
  }
  if (BossActive) {
    ++BossFrame;
    if (BossFrame == kBossFrameCount) BossFrame = 0;
    BlitBossToPad(BossFrames(BossFrame), {94, 35});
  }

  PrevBallX = BallX;
  PrevBallY = BallY;

  // The paddle, carrying a held ball. A held ball that comes to a wall with
  // its paddle stays where it was at the start of the tick.
  if (PaddleMove == moveRight) {
    PaddleX += PaddleStep;
    if (BallHeld) BallX += PaddleStep;
    if (PaddleX > W - 2 - Paddle.Width) {
      PaddleX = W - 2 - Paddle.Width;
      if (BallHeld) BallX = PrevBallX;
    }
  }
  if (PaddleMove == moveLeft) {
    PaddleX -= PaddleStep;
    if (BallHeld) BallX -= PaddleStep;
    if (PaddleX < 0) {
      PaddleX = 0;
      if (BallHeld) BallX = PrevBallX;
    }
  }

  // Before the ball is released only the paddle moves (BallHeld is set).
  if (Waiting) {
    if (PaddleMove != moveStill) DrawMovingObjects();
    return;
  }

  for (int i = 1; i <= kCapsuleSlots; ++i) {
    TCapsule& cap = Capsules[i];
    if (!cap.Active) continue;
    cap.Y += 3;
    if (cap.Y > H + 4) cap.Active = false;
  }

  if (BallDirX == dirLeft) BallX -= BallStep;
  if (BallDirX == dirRight) BallX += BallStep;
  if (BallDirY == dirUp) BallY -= BallStep;
  if (BallDirY == dirDown) BallY += BallStep;

  // The walls, one sound each: a corner gives two.
  if (BallY < 1) {
    BallY = 1;
    BallDirY = dirDown;
    PlaySound(kSoundBounce);
  }
  if (BallX < 1) {
    BallX = 1;
    BallDirX = dirRight;
    PlaySound(kSoundBounce);
  }
  if (BallX > W - 9) {
    BallX = W - 9;
    BallDirX = dirLeft;
    PlaySound(kSoundBounce);
  }

  // Once the closing screen is drawn (without a name entry, play now
  // waits), the rest of the tick still plays but draws nothing over it: the
  // ball's erase would punch a hole in the game-over plate.
  bool closingShown = false;
  if (Board.Level == kClosingBoard) {
    ShowTheEnd();
    closingShown = Waiting;
  }

  // A lost ball is not put back on the paddle: it bounces off the bottom
  // edge and play goes on, unless that was the last life.
  if (BallY > H - 9) {
    BallY = H - 9;
    BallDirY = dirUp;
    LoseLife();
  }

  // The name box now covers the playfield; drawing the ball over it would
  // spoil it.
  if (NameEntry) return;

  // In the boss round the falling ball may be thrown sideways near the top.
  // The number is drawn only when every condition holds, so the sequence of
  // chance stays the same for the same play.
  if (BossActive && BallY <= 70 && BallX > 15 && BallX < W - 15 && BallDirY == dirDown) {
    if (RandomBelow(7) == 0) {
      BallDirX = TurnedX(BallDirX);
      PlaySound(kSoundBounce);
    }
  }

  // The paddle takes the ball when the ball's middle column is over it,
  // both ends included, down to the bottom edge.
  if (BallDirY == dirDown && BallY > H - 28 && PaddleX <= BallX + 4 && BallX + 4 <= PaddleX + Paddle.Width) {
    BallY = H - 28;
    BallDirY = dirUp;
    // In the boss round every paddle bounce also shifts the ball two
    // pixels to the right, short of the right wall.
    if (BossActive && BallX < W - 10) BallX += 2;
    PlaySound(kSoundBounce);
  }

  // The net lies two pixels above the paddle's line, so it turns a falling
  // ball first.
  if (BallDirY == dirDown && BallY > H - 30 && NetSeconds > 0) {
    BallY = H - 30;
    BallDirY = dirUp;
    PlaySound(kSoundBounce);
  }

  // The bricks, column by column, each column from the top. The ball is put
  // back where it was at the start of the tick, which never overlaps a
  // brick, so the rest of the scan finds nothing more.
  for (int c = 1; c <= kColumns; ++c) {
    // A column the ball does not reach sideways holds no hit, so nothing in
    // it moves the ball: it is passed over whole.
    if (!(BallX + 8 >= 20 * c - 18 && BallX <= 20 * c + 1)) continue;
    for (int r = 1; r <= kRows; ++r) {
      std::uint8_t& cell = Board.Cells[CellIndex(c, r)];
      if (cell == kEmptyCell) continue;
      const TRect box = CellBox(c, r);
      const int left = box.Left, right = box.Right - 1;
      const int top = box.Top, bottom = box.Bottom - 1;
      if (!(BallX + 8 >= left && BallX <= right && BallY + 8 >= top && BallY <= bottom)) continue;

      PlaySound(kSoundBrickHit);
      // Coming in on a corner counts as from the side.
      if (PrevBallX + 8 < left || PrevBallX > right) {
        BallDirX = TurnedX(BallDirX);
      } else if (PrevBallY + 8 < top || PrevBallY > bottom) {
        BallDirY = TurnedY(BallDirY);
      }
      BallX = PrevBallX;
      BallY = PrevBallY;

      const std::uint8_t code = cell;
      if (kBossTargets.Holds(code)) {
        cell = HitTarget(code);
        Score += static_cast<std::int32_t>(RandomBelow(300)) + 1111;
      } else if (kOrdinaryHitCodes.Holds(code)) {
        cell = static_cast<std::uint8_t>(code - 1);
        Score += 2 * cell + 6 + Board.Level;
      } else if (kFlashBricks.Holds(code)) {
        cell = static_cast<std::uint8_t>(code - 1);
        Score += 2 * cell + 6 + Board.Level;
        // Two hits spent: the next one leaves the brick spent, and the boss
        // round comes.
        if (cell == kFlashBricks.First) BossPending = true;
        // The flash: the bottom row goes and the playfield lights up white.
        for (int col = 1; col <= kColumns; ++col) Board.Cells[CellIndex(col, kRows)] = kEmptyCell;
        FlashTicks = 5;
        Pad.Canvas.Brush.SetColor(0xFFFFFF);
        Pad.Canvas.Pen.Color = 0x0000FF;
        Pad.Canvas.Rectangle(0, 0, W, H);
        BlitToPad(kFlashBrickSprite, {left, top});
      } else if (kBonusBricks.Holds(code)) {
        // With all ten slots falling there is nowhere to keep an eleventh
        // capsule: the brick still breaks, but releases nothing.
        for (int i = 1; i <= kCapsuleSlots; ++i) {
          TCapsule& cap = Capsules[i];
          if (cap.Active) continue;
          cap.Kind = CapsuleKindOf(code);
          cap.Column = static_cast<std::uint8_t>(c);
          cap.Y = 10 * r - 4;
          cap.Active = true;
          break;
        }
        cell = kEmptyCell;
      }
      // Every other code (steel, spent flash brick, boss walls, hit targets,
      // the invisible blocks) only turns the ball.

      DrawStatusPanel();
      DrawBricks();
      CheckLevelCleared();
    }
  }

  // Catches. The capsule spans 20*Column-16 .. 20*Column, the paddle
  // PaddleX .. PaddleX+Width-1.
  for (int i = 1; i <= kCapsuleSlots; ++i) {
    TCapsule& cap = Capsules[i];
    if (!cap.Active) continue;
    const int x = 20 * cap.Column;
    if (!(x >= PaddleX && x - 16 <= PaddleX + Paddle.Width - 1 && cap.Y + 8 >= H - 20 && cap.Y <= H - 9)) continue;

    cap.Y = H + 4;
    cap.Active = false;
    switch (cap.Kind) {
      case kCapsuleExtraLife:
        ++Board.Lives;
        DrawStatusPanel();
        break;
      case kCapsuleWidePaddle:
        if (PaddleSize < 3) ++PaddleSize;
        SetPaddleSize(PaddleSize);
        break;
      case kCapsulePoints:
        Score += 4 * Board.Level + 50;
        DrawStatusPanel();
        break;
      case kCapsuleNet:
        // A net caught while one is running starts its time afresh.
        NetSeconds = 25;
        DrawStatusPanel();
        break;
      case kCapsuleLoseLife:
        LoseLife();
        break;
      default:
        break;
    }
    // Clears a strip around the column over the paddle's rows; the paddle,
    // the net and the ball are drawn again below. The strip stops short of
    // the playfield's right-hand frame, which the last column would reach.
    // The closing screen, over which nothing is drawn again, keeps its
    // plate whole instead.
    if (closingShown) continue;
    Pad.Canvas.Brush.SetColor(clBlack);
    Pad.Canvas.Pen.Color = clBlack;
    Pad.Canvas.Rectangle(x - 18, cap.Y - 40, std::min(x + 18, W - 1), cap.Y - 4);
  }

  if (!closingShown) DrawMovingObjects();
}

}  // namespace qeb
