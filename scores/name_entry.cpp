#include "app/form.h"

namespace qeb {

void TForm1::FormKeyPress(char /*Key*/) {
  // Typing the best player's name.
}

void TForm1::InsertScore() {
  // Puts the accepted name into the table in order of score.
}

}  // namespace qeb
