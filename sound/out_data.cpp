/*
 * Hands out the embedded clip and writes it through Files, which reports the step that failed;
 * each such step becomes an EInOutError naming the file and carrying the reason.
 */
#include "sound/out_data.h"

#include "app/errors.h"
#include "assets/embedded.h"

namespace qeb {

std::span<const unsigned char> OutData() { return assets::clip(); }

void WriteSoundFile(Files& files, const std::string& file_name) {
  std::string error;
  switch (files.WriteFile(file_name, OutData(), error)) {
    case FileStep::None:
      return;
    case FileStep::Create:
      throw EInOutError("Cannot create " + file_name + ": " + error);
    case FileStep::Write:
      throw EInOutError("Cannot write " + file_name + ": " + error);
    case FileStep::Close:
      throw EInOutError("Cannot close " + file_name + ": " + error);
  }
}

}  // namespace qeb
