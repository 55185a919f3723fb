/*
 * Pins the exact numbers of the generator, since every board start takes its position and
 * direction from them and any change to the sequence would move them.
 */
#include "game/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace qeb {
namespace {

TEST(RandomBelow, FirstGameAlwaysStartsTheSameWay) {
  TRandom r;
  EXPECT_EQ(r.Below(50), 0u);
  EXPECT_EQ(r.Below(2), 0u);
}

TEST(RandomBelow, FollowsTheLinearCongruentialSequence) {
  // Worked by hand: seed := seed * 134775813 + 1 (mod 2^32), result the high
  // half of seed * n.
  TRandom r;
  std::vector<std::uint32_t> seeds, values;
  for (int i = 0; i < 5; ++i) {
    values.push_back(r.Below(1000));
    seeds.push_back(r.Seed);
  }
  EXPECT_EQ(seeds, (std::vector<std::uint32_t>{1u, 134775814u, 3698175007u, 870078620u, 1172187917u}));
  EXPECT_EQ(values, (std::vector<std::uint32_t>{0u, 31u, 861u, 202u, 272u}));
}

TEST(RandomBelow, StaysBelowItsBoundForLargeBounds) {
  TRandom r;
  for (int i = 0; i < 10000; ++i) EXPECT_LT(r.Below(7), 7u);
  // One step turns this seed into 4025415671. Its product with the bound needs 64 bits, and the
  // high half is 4025415670.
  r.Seed = 0xFFFFFFFEu;
  EXPECT_LT(r.Below(0xFFFFFFFFu), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace qeb
