#include "app/form.h"

namespace qeb {

void TForm1::LoadScores() {
  // Reads the best players and the settings; sets the caption.
}

void TForm1::SaveScores() {
  // Writes the best players and the settings.
}

}  // namespace qeb
