#include "app/form.h"
#include "sound/segments.h"

namespace qeb {

void TForm1::PlaySound(std::uint8_t n) {
  if (!SoundOn) return;
  platform().SoundRequested(n);
  if (n < 1 || n > kSoundCount) return;
  // A player that failed to open at start-up was reported then; the game
  // plays on silent rather than raising a message box for every bounce.
  if (!MMP.IsOpen()) return;
  MMP.StartPos = kSoundSegments[n].Start;
  MMP.EndPos = kSoundSegments[n].End;
  MMP.Play();
}

}  // namespace qeb
