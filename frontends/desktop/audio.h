#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace qeb {

// Samples in one buffer of the SDL device: 512 at 22050 Hz is 23.2 ms, so a
// sound starts within 25 ms of the request even while another plays (and at
// once on a device that sleeps); half as many wakes of the sound's thread
// as 256 samples while sounds play.
constexpr int kSdlAudioBufferSamples = 512;

// Samples over which a voice fades out when it is cut off or its stretch
// ends: 2 ms at 22050 Hz. A step from the middle of a wave straight to
// silence is a click.
constexpr int kSdlFadeSamples = 44;

// SDL2's audio device (mono, 16-bit, 22050 Hz) with a small buffer; nullptr
// with the reason in error when there is none.
std::unique_ptr<AudioOut> MakeSdlAudioOut(std::string& error);

// One event handler of the game's thread, for the sound: while one of these
// lives, the plays and stops of the SDL voices wait, and when the outermost
// ends each voice is handed the last of them. The device thread may run at
// any moment, so without this the game over played right after the life
// lost, in the same handler, could let a buffer of the life lost out first.
class SdlSoundHandler {
 public:
  SdlSoundHandler();
  ~SdlSoundHandler();
  SdlSoundHandler(const SdlSoundHandler&) = delete;
  SdlSoundHandler& operator=(const SdlSoundHandler&) = delete;
  // What waits goes to the devices now, before the handler stops for
  // something (a message box) that the sound should not wait for.
  static void HandOverNow();
};

}  // namespace qeb

namespace qeb {

// For measurements: nanoseconds from the latest Play to the callback that
// first handed its samples to the device; -1 until that callback has run.
std::int64_t SdlAudioLastStartLatencyNs();
// For measurements: the samples the device asked for in its latest callback.
int SdlAudioBufferSamplesInUse();

}  // namespace qeb
