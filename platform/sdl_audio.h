#pragma once
#include <memory>
#include <string>

#include "platform/platform.h"

namespace qeb {

// SDL2's audio device with a small buffer; nullptr with the reason in error
// when there is none.
std::unique_ptr<AudioOut> MakeSdlAudioOut(std::string& error);

}  // namespace qeb
