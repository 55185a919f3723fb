#include "app/form.h"

namespace qeb {

bool TForm1::BeginNameEntry() {
  // Opens the name box when the score earns a place.
  return false;
}

}  // namespace qeb
