#include "platform/sdl_audio.h"

namespace qeb {

std::unique_ptr<AudioOut> MakeSdlAudioOut(std::string& error) {
  // SDL2's audio device comes with the sound work.
  error = "no audio device";
  return nullptr;
}

}  // namespace qeb
