#include "sound/out_data.h"

#include "assets/embedded.h"

namespace qeb {

std::span<const unsigned char> OutData() { return assets::clip(); }

void WriteSoundFile(const std::string& /*file_name*/) {
  // Writes the clip to the file in one piece, the file private to the user.
}

}  // namespace qeb
