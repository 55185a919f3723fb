#include <algorithm>
#include <vector>

#include "app/form.h"
#include "render/ball.h"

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
      const int x = 20 * c - 18, y = 10 * r - 7;
      if (k <= kOrdinaryBricks.Last) {
        // The flash keeps the field white until it ends, and the boss sits
        // in the middle of the grid: neither may be painted over.
        if (FlashTicks > 0 || (BossActive && InBossArea(c, r))) continue;
        pad.Brush.SetColor(kPlainColours[k].Brush);
        pad.Pen.Color = kPlainColours[k].Pen;
        pad.Rectangle(x, y, 20 * c + 1, 10 * r + 2);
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

TRect TForm1::PaddleStrip() const { return {1, kPadHeight - 20, kPadWidth - 1, kPadHeight - 7}; }

// The strip is the full Rectangle in the canvas's pen and brush. Redrawing
// all of it every tick was most of a tick's work, so the Pad watches it:
// after a full clear every pixel not in its watched changes holds the
// clear's colour, and a clear in the same colours need only redraw those.
// The paddle is drawn over its own place later in the frame, so that place
// is left out here and noted as changed instead: what is redrawn is where
// the paddle was and no longer is, and what else crossed the strip.
void TForm1::ClearPaddleStrip() {
  TCanvas& pad = Pad.Canvas;
  const TRect strip = PaddleStrip();
  DamageList& touched = Pad.Picture.WatchedChanges();
  const TRect sprite = PaddleSprite(Paddle.SpriteX, Paddle.Width);
  const TRect paddle{std::max(PaddleX + 1, 0), strip.Top, std::min(PaddleX + 1 + sprite.Width(), kPadWidth),
                     strip.Top + sprite.Height()};
  if (!strip_cleared_ || strip_pen_ != pad.Pen.Color || strip_brush_ != pad.Brush.Color() ||
      pad.Brush.Style() != TBrushStyle::bsSolid) {
    pad.Rectangle(strip.Left, strip.Top, strip.Right, strip.Bottom);
    strip_cleared_ = pad.Brush.Style() == TBrushStyle::bsSolid;
    strip_pen_ = pad.Pen.Color;
    strip_brush_ = pad.Brush.Color();
  } else {
    const std::vector<TRect> mend = touched.Rects();
    for (const TRect& r : mend) {
      // r less the paddle's place: the parts left, right, above and below it.
      const TRect parts[4] = {{r.Left, r.Top, std::min(r.Right, paddle.Left), r.Bottom},
                              {std::max(r.Left, paddle.Right), r.Top, r.Right, r.Bottom},
                              {std::max(r.Left, paddle.Left), r.Top, std::min(r.Right, paddle.Right),
                               std::min(r.Bottom, paddle.Top)},
                              {std::max(r.Left, paddle.Left), std::max(r.Top, paddle.Bottom),
                               std::min(r.Right, paddle.Right), r.Bottom}};
      for (const TRect& part : parts) {
        if (part.Left < part.Right && part.Top < part.Bottom) {
          pad.RectangleWithin(strip.Left, strip.Top, strip.Right, strip.Bottom, part);
        }
      }
    }
  }
  touched.Clear();
  touched.Add(paddle);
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
  DrawBall(pad, PrevBallX, PrevBallY);

  // The strip the paddle runs in, cleared in the colour of the field.
  const TColor stripBrush = FlashTicks > 0 ? 0xFFFFFF : 0x000000;
  const TColor stripPen = pad.Pen.Color;
  pad.Brush.SetColor(stripBrush);
  ClearPaddleStrip();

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
  DrawBall(pad, BallX, BallY);

  if (NetSeconds > 0) {
    pad.Pen.Color = 0x00FF00;
    pad.MoveTo(1, H - 22);
    pad.LineTo(W - 1, H - 22);
  }

  Pad.Refresh();
}

}  // namespace qeb
