#pragma once
// The ball: the 8 x 8 ellipse of TCanvas::Ellipse, drawn from its rows
// worked out beforehand instead of testing every pixel against the ellipse
// twice a tick. The pixels are exactly those of Ellipse(x, y, x + 8, y + 8)
// in the canvas's pen and brush, clipped alike.
#include "render/canvas.h"

namespace qeb {

constexpr int kBallSize = 8;

void DrawBall(TCanvas& canvas, int x, int y);

}  // namespace qeb
