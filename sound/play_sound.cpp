#include "app/form.h"

namespace qeb {

void TForm1::PlaySound(std::uint8_t n) {
  if (!SoundOn) return;
  platform().SoundRequested(n);
  // The segment of the clip for sound n goes to the player.
}

}  // namespace qeb
