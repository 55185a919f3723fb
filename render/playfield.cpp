#include "app/form.h"

namespace qeb {
namespace {

struct PlainColours {
  TColor Brush;
  TColor Pen;
};

// Fill and outline of the plain cells by code: each value's outline is the
// fill of the value below, so a brick seems to fade one step per hit.
constexpr PlainColours kPlainColours[kOrdinaryBricks.Last + 1] = {
    {0x000000, 0x000000},  // 0: empty
    {0xFFFFFF, 0xFFFFFF}, {0xFFFF00, 0xFFFFFF}, {0xFF8000, 0xFFFF00}, {0xFF0000, 0xFF8000},
    {0xFF00FF, 0xFF0000}, {0x000080, 0xFF00FF}, {0x004040, 0x000080},
};

// Where the boss animation lies during the boss round: no plain cell may
// paint over it.
bool InBossArea(int c, int r) { return c >= 5 && c <= 7 && r >= 3 && r <= 8; }

}  // namespace

void TForm1::DrawBricks() {
  TCanvas& pad = Pad.Canvas;
  for (int c = 1; c <= kColumns; ++c) {
    if (RedrawColumn != 0 && RedrawColumn != c) continue;
    for (int r = 1; r <= kRows; ++r) {
      const int k = Board.Cells[CellIndex(c, r)];
      const TRect box = CellBox(c, r);
      const int x = box.Left, y = box.Top;
      if (k <= kOrdinaryBricks.Last) {
        // The flash keeps the field white until it ends, and the boss sits
        // in the middle of the grid: neither may be painted over.
        if (FlashTicks > 0 || (BossActive && InBossArea(c, r))) continue;
        pad.Brush.SetColor(kPlainColours[k].Brush);
        pad.Pen.Color = kPlainColours[k].Pen;
        pad.Rectangle(x, y, box.Right - 1, box.Bottom - 1);
      } else if (k == kSteelBrick) {
        BlitToPad(kSteelBrickSprite, {x, y});
      } else if (kBonusBricks.Holds(k)) {
        BlitToPad(kBonusBrickSprite, {x, y});
      } else if (k == kSpentFlashBrick || kFlashBricks.Holds(k)) {
        BlitToPad(kFlashBrickSprite, {x, y});
      } else if (kBossWallPieces.Holds(k)) {
        BlitToPad(BossWallSprites(k), {x, y});
      } else if (kBossTargets.Holds(k) || kHitTargets.Holds(k)) {
        BlitToPad(BossTargetSprites(k), {x, y});
      }
      // Anything else (the invisible block) shows nothing.
    }
  }
  pad.Brush.SetColor(0x000000);
  if (RedrawColumn == 0) DrawMovingObjects();
}

void TForm1::DrawMovingObjects() {
  TCanvas& pad = Pad.Canvas;
  const int W = Pad.Width(), H = Pad.Height();

  // The flash runs for a fixed number of frames; its last one restores the
  // dark field and puts the spent flash brick back in its cell.
  if (FlashTicks > 0) {
    --FlashTicks;
    if (FlashTicks == 0) {
      pad.Brush.SetColor(0x000000);
      pad.Pen.Color = 0x0000FF;
      pad.Rectangle(0, 0, W, H);
      BlitToPad(kFlashBrickSprite, {102, 33});
    }
  }

  if (FlashTicks == 0) {
    pad.Pen.Color = 0x000000;
  } else {
    pad.Pen.Color = 0xFFFFFF;
    pad.Brush.SetColor(0xFFFFFF);
  }

  // The old ball may have covered part of the emblem: put the emblem back
  // (with a margin of its black surround) before the ball is erased.
  const bool emblemShown = Board.Level <= kZodiacBoards;
  if (emblemShown && PrevBallX + 8 >= 86 && PrevBallX <= 137 && PrevBallY + 8 >= 100 && PrevBallY <= 148) {
    BlitToPad(EmblemRepair(EmblemX, EmblemY), {81, 100});
  } else {
    pad.Pen.Color = 0x000000;
  }

  pad.Brush.SetColor(0x000000);
  pad.Ellipse(PrevBallX, PrevBallY, PrevBallX + 8, PrevBallY + 8);

  // The strip the paddle runs in, cleared in the colour of the field.
  const TColor stripBrush = FlashTicks > 0 ? 0xFFFFFF : 0x000000;
  const TColor stripPen = pad.Pen.Color;
  pad.Brush.SetColor(stripBrush);
  pad.Rectangle(1, H - 20, W - 1, H - 7);

  for (int i = 1; i <= kCapsuleSlots; ++i) {
    const TCapsule& cap = Capsules[i];
    if (!cap.Active) continue;
    const int c = cap.Column, Y = cap.Y;
    if (emblemShown && 20 * c + 2 >= 86 && 20 * c - 18 <= 137 && Y - 3 >= 100 && Y <= 147) {
      BlitToPad(EmblemRepair(EmblemX, EmblemY), {81, 100});
    } else {
      // A capsule falls 3 pixels a frame: clear the strip it has just left,
      // in the colours of the field (the column redraw of the capsule before
      // it has changed the pen and brush).
      pad.Pen.Color = stripPen;
      pad.Brush.SetColor(stripBrush);
      pad.Rectangle(20 * c - 16, Y - 3, 20 * c, Y);
    }
    // Bricks the capsule passed over come back whole. (A column of 0 would
    // ask for the full pass, which draws this very frame again, without
    // end; play never makes one, and nothing is redrawn for it.)
    if (c != 0) {
      RedrawColumn = static_cast<std::uint8_t>(c);
      DrawBricks();
      RedrawColumn = 0;
    }
    BlitToPad(CapsuleSprites(cap.Kind), {20 * c - 16, Y});
  }

  BlitToPad(PaddleSprite(Paddle.SpriteX, Paddle.Width), {PaddleX + 1, H - 20});

  pad.Pen.Color = 0xFFFFFF;
  pad.Brush.SetColor(0xC0C0C0);
  pad.Ellipse(BallX, BallY, BallX + 8, BallY + 8);

  if (NetSeconds > 0) {
    pad.Pen.Color = 0x00FF00;
    pad.MoveTo(1, H - 22);
    pad.LineTo(W - 1, H - 22);
  }

  Pad.Refresh();
}

}  // namespace qeb
