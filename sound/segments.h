#pragma once
// The six sounds of the game, each a stretch of the one clip, in the
// player's milliseconds.
#include <array>
#include <cstdint>

namespace qeb {

struct TSoundSegment {
  int Start;
  int End;
};

// Index n - 1 for sound n. Sound 2 is part of the clip but no event plays
// it; 3 to 6 follow one another without a gap, and 6 ends with the clip.
inline constexpr std::array<TSoundSegment, 6> kSoundSegments{{
    {0, 80},       // 1: bounce
    {20, 140},     // 2: no role
    {200, 336},    // 3: brick hit
    {336, 3300},   // 4: board start
    {3300, 3900},  // 5: life lost
    {3900, 8242},  // 6: game over
}};

}  // namespace qeb
