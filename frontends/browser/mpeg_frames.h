#pragma once
// The frames of MPEG audio, read from their headers alone: how long the
// decoded sound is, without decoding it.
#include <cstddef>
#include <span>

namespace qeb {

struct MpegFrames {
  std::size_t Count = 0;      // whole frames from the start of the data
  int SamplesPerFrame = 0;    // per channel, at the stream's own rate
  int SampleRate = 0;         // of the first frame
};

// Walks the frames from the first byte on, each header giving the length of
// its frame, up to the first byte that does not start a frame (or the
// end); a frame cut off by the end does not count. Layer I, II and III of MPEG 1, 2 and 2.5. Count is 0 when the data
// does not start with a frame.
MpegFrames CountMpegFrames(std::span<const unsigned char> data);

}  // namespace qeb
