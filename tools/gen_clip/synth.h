#pragma once
// The synthesiser of the game's sounds: band-limited pulse, square and
// triangle tones and filtered noise, shaped by smooth envelopes, laid out
// at the places the game plays them from.
#include <cstddef>
#include <vector>

namespace qeb::clip {

// Samples of the clip's own time line: index 0 is the clip's 0 ms, which the
// decoder puts at its codec delay. This many of them follow the delay in the
// 317 decoded frames.
inline constexpr std::size_t kClipSamples = 317 * 576 - 1393;

// The bounce, the brick hit, the board-start tune, the lost life and the game
// over, in [-1, 1], each starting where the game starts playing it and silent
// again before the next sound's place.
std::vector<float> SynthesiseSounds();

}  // namespace qeb::clip
