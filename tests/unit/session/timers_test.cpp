#include <gtest/gtest.h>

#include "frontends/desktop/start.h"
#include "session/timers.h"

namespace qeb {
namespace {

using std::chrono::milliseconds;
using std::chrono::microseconds;

const LoopClock::time_point t0{std::chrono::seconds(1000)};

TEST(SessionTimer, FiresOnItsGridWithoutDrift) {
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

TEST(SessionTimer, LateTimerFiresOnceAndKeepsItsPhase) {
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

TEST(SessionTimer, WaitRoundsUpToWholeMilliseconds) {
  EXPECT_EQ(WaitMs(t0, t0), 0);
  EXPECT_EQ(WaitMs(t0 + milliseconds(5), t0), 0);
  EXPECT_EQ(WaitMs(t0, t0 + microseconds(1)), 1);
  EXPECT_EQ(WaitMs(t0, t0 + microseconds(29001)), 30);
  EXPECT_EQ(WaitMs(t0, t0 + milliseconds(30)), 30);
}

TEST(SessionTimer, IntervalStatistics) {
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

// The loop's timers through an idle stretch: the title page from the start,
// Enter at 1013 ms, then play.
TEST(SessionLoopTimers, IdleTickSleepsUntilTimer2AndResumesInPhase) {
  LoopTimers t(t0);
  // Idle: the loop sleeps to Timer2's deadline, through 33 of Timer1's.
  EXPECT_EQ(t.NextWake(true), t0 + milliseconds(1000));
  EXPECT_FALSE(t.Timer1(t0 + milliseconds(1000), true));
  EXPECT_TRUE(t.Timer2(t0 + milliseconds(1000)));
  EXPECT_EQ(t.NextWake(true), t0 + milliseconds(2000));
  // The key wakes the loop at 1013 ms; the deadline of 1020 ms has not
  // come, those before it went by idle. Whether or not the loop looked
  // at Timer1 before the key, the tick is not called at once.
  for (bool looked_before_key : {false, true}) {
    LoopTimers u(t0);
    EXPECT_TRUE(u.Timer2(t0 + milliseconds(1000)));
    if (looked_before_key) {
      EXPECT_FALSE(u.Timer1(t0 + milliseconds(1000), true));
    }
    EXPECT_FALSE(u.Timer1(t0 + milliseconds(1013), true));  // the wake, before the key's handler
    EXPECT_FALSE(u.Timer1(t0 + milliseconds(1013) + microseconds(200), false)) << looked_before_key;
    EXPECT_EQ(u.NextWake(false), t0 + milliseconds(1020));
    EXPECT_TRUE(u.Timer1(t0 + milliseconds(1020) + microseconds(300), false));
    EXPECT_EQ(u.NextWake(false), t0 + milliseconds(1050));
  }
}

TEST(SessionLoopTimers, Timer1FiguresSpanOnlyItsCalls) {
  LoopTimers t(t0);
  auto ms = [](int n) { return t0 + milliseconds(n); };
  // Play for three ticks, a pause of a second and a half, three more.
  for (int at : {30, 60, 90}) ASSERT_TRUE(t.Timer1(ms(at), false));
  for (int at = 120; at <= 1590; at += 30) ASSERT_FALSE(t.Timer1(ms(at), true));
  for (int at : {1620, 1650, 1680}) ASSERT_TRUE(t.Timer1(ms(at), false));
  const IntervalStats& s = t.timer1_stats();
  EXPECT_EQ(s.Count(), 6u);
  EXPECT_EQ(s.Intervals(), 4u);
  EXPECT_DOUBLE_EQ(s.MeanIntervalMs(), 30.0);
  EXPECT_NEAR(s.P99DeviationMs(), 0.01, 1e-9);
}

// A recording writes a tick for each of Timer1's deadlines that went by
// idle: as many however often the loop happened to look, and none for the
// deadlines a late call of a busy tick let pass.
TEST(SessionLoopTimers, IdleDeadlinesAreCountedHoweverTheLoopLooks) {
  auto ms = [](int n) { return t0 + milliseconds(n); };
  for (int step : {1013, 30, 7}) {
    LoopTimers t(t0);
    for (int at = step; at <= 1013; at += step) EXPECT_FALSE(t.Timer1(ms(at), true));
    EXPECT_FALSE(t.Timer1(ms(1013), true));
    EXPECT_EQ(t.TakeIdleTicks(), 33u) << step;
    EXPECT_EQ(t.TakeIdleTicks(), 0u);
  }
  LoopTimers t(t0);
  EXPECT_TRUE(t.Timer1(ms(100), false));
  EXPECT_EQ(t.TakeIdleTicks(), 0u);
  EXPECT_FALSE(t.Timer1(ms(150), true));
  EXPECT_EQ(t.TakeIdleTicks(), 2u) << "the deadlines of 120 and 150 ms";
}

TEST(DesktopScale, LargestWholeFactorWithinFourFifthsOfWidthAndHeight) {
  // 80% of the usable area must hold 224 x scale by 259 x scale.
  const struct {
    int usable_width, usable_height, scale;
  } cases[] = {
      // Landscape screens: the height decides.
      {0, 0, 1}, {320, 200, 1}, {1280, 647, 1}, {1280, 648, 2}, {1366, 768, 2}, {1280, 971, 2},
      {1280, 972, 3}, {1280, 1024, 3}, {1920, 1080, 3}, {2560, 1295, 4}, {2560, 1440, 4}, {3840, 2160, 6},
      // Portrait and narrow ones: the width decides.
      {1080, 1920, 3}, {839, 1920, 2}, {840, 1920, 3}, {1119, 1920, 3}, {1120, 1920, 4}, {1440, 2560, 5},
      {560, 1024, 2}, {559, 1024, 1},
      // A failed query, or a display smaller than the client area.
      {0, 1080, 1}, {1920, 0, 1}, {200, 100, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClientScale(c.usable_width, c.usable_height), c.scale) << c.usable_width << " x " << c.usable_height;
  }
}

}  // namespace
}  // namespace qeb
