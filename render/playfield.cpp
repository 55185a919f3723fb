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

TRect TForm1::BrickArea() const {
  return {CellBox(1, 1).Left, CellBox(1, 1).Top, CellBox(kColumns, kRows).Right, CellBox(kColumns, kRows).Bottom};
}

// A cell's drawing depends on its code alone, so a cell whose place still
// shows the picture of its code, untouched since it was drawn, would be
// drawn again to no change. What touched the cells' places since the last
// look is in the Pad's watch of the brick area: those cells are no longer
// known.
void TForm1::ForgetTouchedBricks() {
  DamageList& touched = Pad.Picture.WatchedChanges(1);
  const TRect area = BrickArea();
  for (const TRect& t : touched.Rects()) {
    // The watch holds only the brick area, so these are never negative.
    const int c1 = (t.Left - area.Left) / 20 + 1, c2 = (t.Right - 1 - area.Left) / 20 + 1;
    const int r1 = (t.Top - area.Top) / 10 + 1, r2 = (t.Bottom - 1 - area.Top) / 10 + 1;
    for (int c = c1; c <= c2; ++c)
      for (int r = r1; r <= r2; ++r) bricks_shown_[CellIndex(c, r)] = kUnknownBrick;
  }
  touched.Clear();
}

void TForm1::DrawBricks() {
  TCanvas& pad = Pad.Canvas;
  ForgetTouchedBricks();
  for (int c = 1; c <= kColumns; ++c) {
    if (RedrawColumn != 0 && RedrawColumn != c) continue;
    for (int r = 1; r <= kRows; ++r) {
      const int k = Board.Cells[CellIndex(c, r)];
      const TRect box = CellBox(c, r);
      const int x = box.Left, y = box.Top;
      int& shown = bricks_shown_[CellIndex(c, r)];
      if (k == shown) continue;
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
      } else {
        continue;  // anything else (the invisible block) shows nothing
      }
      shown = k;
    }
  }
  // What was just drawn is known: it is no touch to forget.
  Pad.Picture.WatchedChanges(1).Clear();
  pad.Brush.SetColor(0x000000);
  if (RedrawColumn == 0) DrawMovingObjects();
}

TRect TForm1::PaddleStrip() const { return {1, kPadHeight - 20, kPadWidth - 1, kPadHeight - 7}; }

namespace {

bool Meets(TRect a, TRect b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

}  // namespace

// Where the paddle's sprite goes this frame, as the copy clips it.
TRect TForm1::PaddlePlace() const {
  const TRect strip = PaddleStrip();
  const TRect sprite = PaddleSprite(Paddle.SpriteX, Paddle.Width);
  return {std::max(PaddleX + 1, 0), strip.Top, std::min(PaddleX + 1 + sprite.Width(), kPadWidth),
          strip.Top + sprite.Height()};
}

// The strip is the full Rectangle in the canvas's pen and brush. Redrawing
// all of it every tick was most of a tick's work, so the Pad watches it:
// after a full clear every pixel not in its watched changes, nor where the
// paddle was drawn, holds the clear's colour, and a clear in the same
// colours need only redraw those. The paddle is drawn over its new place
// later in the frame, so that place is left out: what is redrawn is where
// the paddle was and no longer is, and what else crossed the strip.
void TForm1::ClearPaddleStrip() {
  TCanvas& pad = Pad.Canvas;
  const TRect strip = PaddleStrip();
  DamageList& touched = Pad.Picture.WatchedChanges(0);
  const TRect paddle = PaddlePlace();
  bool paddleTouched = paddle_place_ != paddle || paddle_sprite_x_ != Paddle.SpriteX;
  if (!strip_cleared_ || strip_pen_ != pad.Pen.Color || strip_brush_ != pad.Brush.Color() ||
      pad.Brush.Style() != TBrushStyle::bsSolid) {
    pad.Rectangle(strip.Left, strip.Top, strip.Right, strip.Bottom);
    strip_cleared_ = pad.Brush.Style() == TBrushStyle::bsSolid;
    strip_pen_ = pad.Pen.Color;
    strip_brush_ = pad.Brush.Color();
    paddleTouched = true;
  } else {
    std::vector<TRect> mend = touched.Rects();
    for (const TRect& r : mend) {
      if (Meets(r, paddle)) paddleTouched = true;
    }
    mend.push_back(paddle_place_);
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
  paddle_shown_ = !paddleTouched;
  paddle_place_ = paddle;
  paddle_sprite_x_ = Paddle.SpriteX;
}

// The paddle's sprite, unless its place still shows it: drawn there last
// frame and touched by nothing since (the strip's watch holds what touched
// it after the strip was cleared). The paddle's own drawing counts as a
// touch too, so the frame after a move draws it once more, to no change.
void TForm1::DrawPaddle() {
  const TRect paddle = PaddlePlace();
  if (paddle_shown_) {
    for (const TRect& r : Pad.Picture.WatchedChanges(0).Rects()) {
      if (Meets(r, paddle)) paddle_shown_ = false;
    }
  }
  if (!paddle_shown_) BlitToPad(PaddleSprite(Paddle.SpriteX, Paddle.Width), {PaddleX + 1, kPadHeight - 20});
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

  DrawPaddle();

  pad.Pen.Color = 0xFFFFFF;
  pad.Brush.SetColor(0xC0C0C0);
  DrawBall(pad, BallX, BallY);

  if (NetSeconds > 0) {
    pad.Pen.Color = 0x00FF00;
    pad.MoveTo(1, H - 22);
    pad.LineTo(W - 1, H - 22);
  }

  // Done every frame, so the touches to look at stay few and small.
  ForgetTouchedBricks();
  Pad.Refresh();
}

}  // namespace qeb
