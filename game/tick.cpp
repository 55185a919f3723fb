#include "app/form.h"

namespace qeb {

void TForm1::Timer1Timer() {
  // One game tick: transitions, paddle, capsules, ball, walls, bricks, catches, redraw.
}

}  // namespace qeb
