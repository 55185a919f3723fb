#include "app/form.h"

namespace qeb {

void TForm1::LoseLife() {
  // Takes a life; the last one ends the game.
}

void TForm1::Timer2Timer() {
  // Counts the safety net's seconds down and erases it at 0.
}

}  // namespace qeb
