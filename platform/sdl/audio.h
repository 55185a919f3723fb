#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace qeb {

// Samples in one buffer of the SDL device: 256 at 22050 Hz is 11.6 ms, so a
// sound starts well within 25 ms of the request.
constexpr int kSdlAudioBufferSamples = 256;

// Samples over which a voice fades out when it is cut off or its stretch
// ends: 2 ms at 22050 Hz. A step from the middle of a wave straight to
// silence is a click.
constexpr int kSdlFadeSamples = 44;

// SDL2's audio device (mono, 16-bit, 22050 Hz) with a small buffer; nullptr
// with the reason in error when there is none.
std::unique_ptr<AudioOut> MakeSdlAudioOut(std::string& error);

}  // namespace qeb

namespace qeb {

// For measurements: nanoseconds from the latest Play to the callback that
// first handed its samples to the device; -1 until that callback has run.
std::int64_t SdlAudioLastStartLatencyNs();
// For measurements: the samples the device asked for in its latest callback.
int SdlAudioBufferSamplesInUse();

}  // namespace qeb
