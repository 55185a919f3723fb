// The browser build fits the browser's decoded clip to the frames the
// headers count: that count has to be what the desktop's decoder outputs,
// for the whole clip and for clips cut short anywhere.
#include <gtest/gtest.h>

#include "assets/embedded.h"
#include "frontends/browser/mpeg_frames.h"
#include "sound/media_player.h"
#include "sound/mpeg_decoder.h"
#include "sound/wave_file.h"

namespace qeb {
namespace {

TEST(WebMpegFrames, CountsWhatTheDecoderOutputs) {
  const std::span<const unsigned char> data = ParseWaveClip(assets::clip()).Data;
  // Whole, and cut inside a frame at a few places.
  for (std::size_t size : {data.size(), data.size() - 37, data.size() / 2 + 11, std::size_t{1000}}) {
    SCOPED_TRACE(size);
    const auto part = data.first(size);
    const MpegFrames frames = CountMpegFrames(part);
    const TDecodedSound decoded = DecodeMpegAudio(part);
    EXPECT_EQ(frames.SamplesPerFrame, decoded.SamplesPerFrame);
    EXPECT_EQ(frames.SampleRate, kSoundRate);
    EXPECT_EQ(frames.Count * static_cast<std::size_t>(frames.SamplesPerFrame), decoded.Samples.size());
  }
}

TEST(WebMpegFrames, NoFramesInWhatIsNotMpegAudio) {
  const unsigned char riff[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(CountMpegFrames(riff).Count, 0u);
  EXPECT_EQ(CountMpegFrames({}).Count, 0u);
  // A header whose frame reaches past the end is not a whole frame.
  const std::span<const unsigned char> data = ParseWaveClip(assets::clip()).Data;
  EXPECT_EQ(CountMpegFrames(data.first(4)).Count, 0u);
}

}  // namespace
}  // namespace qeb
