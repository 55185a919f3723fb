#include "app/form.h"

namespace qeb {

bool TForm1::BeginNameEntry() {
  // Opens the name box when the score earns a place.
  return false;
}

void TForm1::FormKeyPress(char /*Key*/) {
  // Typing the best player's name.
}

void TForm1::InsertScore() {
  // Puts the accepted name into the table in order of score.
}

}  // namespace qeb
