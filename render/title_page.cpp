#include "app/form.h"

namespace qeb {

void TForm1::DrawTitleBackground() {
  // Logo and footer of the title page.
}

void TForm1::DrawInfoBox() {
  // The help text or the best players.
}

void TForm1::DrawHelp() {
  // The controls help.
}

void TForm1::ApplyLabelRule() {
  // SensorLabel2 names what a click shows; the addresses only with the help.
}

void TForm1::SensorLabel2MouseDown() {
  // Switches between help and best players.
}

void TForm1::SensorLabel3Click() {
  // Opens the maker's web address.
}

void TForm1::SensorLabel4Click() {
  // Opens a mail to the maker.
}

}  // namespace qeb
