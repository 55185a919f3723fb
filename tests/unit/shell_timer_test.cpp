#include <gtest/gtest.h>

#include "platform/sdl_shell.h"
#include "platform/sdl_timer.h"

namespace qeb {
namespace {

using std::chrono::milliseconds;
using std::chrono::microseconds;

const LoopClock::time_point t0{std::chrono::seconds(1000)};

TEST(ShellTimer, FiresOnItsGridWithoutDrift) {
  LoopTimer t(milliseconds(30), t0);
  EXPECT_FALSE(t.Due(t0 + milliseconds(29)));
  // Every firing is a little late; the deadlines stay on the 30 ms grid.
  for (int k = 1; k <= 1000; ++k) {
    const auto deadline = t0 + milliseconds(30 * k);
    EXPECT_EQ(t.Deadline(), deadline);
    EXPECT_FALSE(t.Due(deadline - microseconds(1)));
    ASSERT_TRUE(t.Due(deadline + microseconds(900)));
  }
  EXPECT_EQ(t.Deadline(), t0 + milliseconds(30 * 1001));
}

TEST(ShellTimer, LateTimerFiresOnceAndKeepsItsPhase) {
  LoopTimer t(milliseconds(30), t0);
  // Stuck for 100 ms (three deadlines missed): one firing, then the next
  // deadline of the old grid, not a burst.
  EXPECT_TRUE(t.Due(t0 + milliseconds(100)));
  EXPECT_FALSE(t.Due(t0 + milliseconds(100)));
  EXPECT_EQ(t.Deadline(), t0 + milliseconds(120));
  // Exactly on a missed deadline counts as that deadline.
  EXPECT_TRUE(t.Due(t0 + milliseconds(180)));
  EXPECT_EQ(t.Deadline(), t0 + milliseconds(210));
}

TEST(ShellTimer, WaitRoundsUpToWholeMilliseconds) {
  EXPECT_EQ(WaitMs(t0, t0), 0);
  EXPECT_EQ(WaitMs(t0 + milliseconds(5), t0), 0);
  EXPECT_EQ(WaitMs(t0, t0 + microseconds(1)), 1);
  EXPECT_EQ(WaitMs(t0, t0 + microseconds(29001)), 30);
  EXPECT_EQ(WaitMs(t0, t0 + milliseconds(30)), 30);
}

TEST(ShellTimer, IntervalStatistics) {
  IntervalStats s(milliseconds(30));
  EXPECT_EQ(s.MeanIntervalMs(), 0);
  EXPECT_EQ(s.P99DeviationMs(), 0);
  // 200 intervals: 198 on time, one 5 ms long, one 5 ms short. The mean
  // stays 30 ms and the 99th percentile ignores the two stragglers.
  auto at = t0;
  s.Fired(at);
  for (int i = 1; i <= 200; ++i) {
    at += milliseconds(i == 50 ? 35 : i == 51 ? 25 : 30);
    s.Fired(at);
  }
  EXPECT_EQ(s.Count(), 201u);
  EXPECT_DOUBLE_EQ(s.MeanIntervalMs(), 30.0);
  EXPECT_NEAR(s.P99DeviationMs(), 0.01, 1e-9);
  // Three late intervals out of 200 (1.5%) do show.
  s.Fired(at += milliseconds(32));
  s.Fired(at += milliseconds(32));
  s.Fired(at += milliseconds(32));
  EXPECT_NEAR(s.P99DeviationMs(), 2.01, 1e-9);
}

TEST(ShellScale, LargestWholeFactorWithinFourFifthsOfTheHeight) {
  const struct {
    int usable_height, scale;
  } cases[] = {{0, 1}, {200, 1}, {647, 1}, {648, 2}, {768, 2}, {971, 2}, {972, 3}, {1024, 3}, {1080, 3},
               {1295, 4}, {1440, 4}, {2160, 6}};
  for (const auto& c : cases) EXPECT_EQ(ClientScale(c.usable_height), c.scale) << c.usable_height;
}

}  // namespace
}  // namespace qeb
