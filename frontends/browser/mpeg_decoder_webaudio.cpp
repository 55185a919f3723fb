// The clip's sound in the browser. The browser decodes MPEG audio itself
// (decodeAudioData), but only asynchronously, so the page decodes the
// game's clip before the game starts; this hands that result to the media
// player when it opens the clip. Its length is fitted to the frames the
// headers count, as the desktop's decoder outputs them, so that positions
// in milliseconds fall on the same samples everywhere.
#include <cstdint>
#include <string>

#include "frontends/browser/mpeg_frames.h"
#include "sound/media_player.h"
#include "sound/mpeg_decoder.h"

extern "C" {
// 1: out holds the sound of these bytes; 0: nobody listens here (the replay
// driver), silence will do; -1: the browser could not decode them.
int qeb_js_decoded_clip(const unsigned char* data, std::size_t size, std::int16_t* out, std::size_t count);
}

namespace qeb {

TDecodedSound DecodeMpegAudio(std::span<const unsigned char> data) {
  const MpegFrames frames = CountMpegFrames(data);
  if (frames.Count == 0) throw EMCIDeviceError("The sound cannot be decoded: it holds no MPEG audio frames");
  // At the device's rate: a stream of another rate comes out resampled.
  const int spf = static_cast<int>(static_cast<long long>(frames.SamplesPerFrame) * kSoundRate / frames.SampleRate);
  TDecodedSound out;
  out.SamplesPerFrame = spf;
  out.Samples.assign(frames.Count * static_cast<std::size_t>(spf), 0);
  if (qeb_js_decoded_clip(data.data(), data.size(), out.Samples.data(), out.Samples.size()) < 0) {
    throw EMCIDeviceError("The sound cannot be decoded: the browser could not decode it");
  }
  return out;
}

}  // namespace qeb
