#pragma once
// The six sounds of the game, each a stretch of the one clip, in the
// player's milliseconds.
#include <array>
#include <cstdint>

#include "game/codes.h"

namespace qeb {

struct TSoundSegment {
  int Start;
  int End;
};

// Indexed by sound (slot 0 unused). The stretch with no role overlaps the
// bounce; the brick hit to the game over follow one another without a gap,
// and the game over ends with the clip.
inline constexpr std::array<TSoundSegment, kSoundCount + 1> kSoundSegments = [] {
  std::array<TSoundSegment, kSoundCount + 1> t{};
  t[kSoundBounce] = {0, 80};
  t[kSoundNoRole] = {20, 140};
  t[kSoundBrickHit] = {200, 336};
  t[kSoundBoardStart] = {336, 3300};
  t[kSoundLifeLost] = {3300, 3900};
  t[kSoundGameOver] = {3900, 8242};
  return t;
}();

}  // namespace qeb
