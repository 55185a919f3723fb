#include "app/form.h"

namespace qeb {

void TForm1::FormKeyDown(std::uint16_t Key) {
  if (NameEntry) return;
  if (Notebook1.PageIndex == 1 && Key == 13) ZZasClick();
  if (Notebook1.PageIndex == 1) return;
  // TODO(rules): steps 4 to 6 of the game page's keys.
}

void TForm1::FormKeyUp(std::uint16_t /*Key*/) {
  // TODO(rules): the paddle stops when a key comes up, unless it moves by itself.
}

}  // namespace qeb
