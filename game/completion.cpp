#include "app/form.h"

namespace qeb {

void TForm1::CheckLevelCleared() {
  // Decides whether the board is finished and starts what comes next.
}

void TForm1::EnterBossRound() {
  // Replaces board 13 by the boss board while the ball keeps moving.
}

void TForm1::ShowTheEnd() {
  // The closing screen after the last bonus board.
}

}  // namespace qeb
