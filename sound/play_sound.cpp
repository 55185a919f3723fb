#include "app/form.h"

namespace qeb {

void TForm1::PlaySound(std::uint8_t /*n*/) {
  // Plays sound n of the clip's segment table.
}

}  // namespace qeb
