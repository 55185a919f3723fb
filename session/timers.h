#pragma once
// The two timers of the window, kept as deadlines on a monotonic clock in
// the one event loop.
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace qeb {

using LoopClock = std::chrono::steady_clock;

// Fires at start + period, start + 2 period, ...: the next deadline is the
// previous one plus the period, so lateness never accumulates into drift.
// A timer that comes late (a long handler, a message box, a stopped
// process) fires once and then waits for the next deadline of its old
// phase instead of catching up in a burst.
class LoopTimer {
 public:
  LoopTimer(LoopClock::duration period, LoopClock::time_point start)
      : period_(period), next_(start + period) {}

  LoopClock::time_point Deadline() const { return next_; }
  // True when the deadline has come; the deadline then moves on past now.
  bool Due(LoopClock::time_point now) { return Passed(now) > 0; }
  // How many deadlines have come by now (0 or more); the deadline then
  // moves on past now.
  std::uint64_t Passed(LoopClock::time_point now);

 private:
  LoopClock::duration period_;
  LoopClock::time_point next_;
};

// How regular a timer was: the intervals between its firings, gathered
// into a fixed histogram so a long run costs no memory. A break (the timer
// let deadlines pass without firing) ends a run of firings: the interval
// across it is not one of the timer's.
class IntervalStats {
 public:
  explicit IntervalStats(LoopClock::duration nominal) : nominal_(nominal), bins_(kBins, 0) {}

  void Fired(LoopClock::time_point when);
  void Break() { broken_ = true; }
  std::uint64_t Count() const { return count_; }
  std::uint64_t Intervals() const { return intervals_; }
  // Mean interval in milliseconds (0 before the first interval).
  double MeanIntervalMs() const;
  // The deviation from the nominal interval that 99% of the intervals stay
  // within, in milliseconds, to the histogram's 10 us.
  double P99DeviationMs() const;

 private:
  static constexpr int kBins = 10000;  // 10 us each: up to 100 ms
  LoopClock::duration nominal_;
  std::vector<std::uint32_t> bins_;
  std::uint64_t count_ = 0, intervals_ = 0;
  LoopClock::duration total_{};
  LoopClock::time_point last_{};
  bool broken_ = true;
};

// The window's two timers, Timer1 of 30 ms (the game's tick) and Timer2 of
// 1 s, and when the loop has to wake for them. While a tick would change
// nothing (the title page, a pause, a name being typed) the loop does not
// wake for Timer1: its deadlines go by uncalled and on their grid, so the
// first call after the stretch comes at the next deadline in phase, as it
// would had every idle tick been called.
class LoopTimers {
 public:
  explicit LoopTimers(LoopClock::time_point start)
      : timer1_(std::chrono::milliseconds(30), start), timer2_(std::chrono::milliseconds(1000), start) {}

  // Whether Timer1's handler is to run at now; timer1_idle says whether
  // that call would change nothing, and then it is not made.
  bool Timer1(LoopClock::time_point now, bool timer1_idle);
  bool Timer2(LoopClock::time_point now) { return timer2_.Due(now); }
  // The latest moment the loop may sleep to.
  LoopClock::time_point NextWake(bool timer1_idle) const;
  // The deadlines of Timer1 that went by uncalled because the tick would
  // have changed nothing, since the last time this was asked.
  std::uint64_t TakeIdleTicks() { return std::exchange(idle_ticks_, 0); }

  // Timer1's calls: intervals between consecutive calls only, an idle
  // stretch breaks the chain.
  const IntervalStats& timer1_stats() const { return stats1_; }

 private:
  LoopTimer timer1_, timer2_;
  IntervalStats stats1_{std::chrono::milliseconds(30)};
  std::uint64_t idle_ticks_ = 0;
};

// Milliseconds to wait for the deadline, rounded up so that the loop wakes
// at or after it and never spins on a remainder below a millisecond.
int WaitMs(LoopClock::time_point now, LoopClock::time_point deadline);

}  // namespace qeb
