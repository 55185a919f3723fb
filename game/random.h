#pragma once
#include <cstdint>

namespace qeb {

// The game's one source of chance: a linear congruential generator whose
// seed starts at 0 and is never reseeded, so the first game after start-up
// always begins the same way.
class TRandom {
 public:
  std::uint32_t Seed = 0;
  // 0 to n - 1.
  std::uint32_t Below(std::uint32_t n) {
    Seed = Seed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Seed) * n) >> 32);
  }
};

}  // namespace qeb
