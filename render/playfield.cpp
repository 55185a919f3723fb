#include "app/form.h"

namespace qeb {

void TForm1::DrawBricks() {
  // Paints the grid of bricks (one column while a capsule passes).
}

void TForm1::DrawMovingObjects() {
  // One frame of ball, paddle, capsules and net, then shows the playfield.
}

}  // namespace qeb
