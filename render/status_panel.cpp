#include "app/form.h"

namespace qeb {

void TForm1::DrawPanelBackground() {
  // Paints the whole status panel once.
}

void TForm1::DrawLevelMarkers() {
  // Lights the markers of the boards reached.
}

void TForm1::DrawStatusPanel() {
  // Lives bar, score, sound icon and net seconds.
}

}  // namespace qeb
