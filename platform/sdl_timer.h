#pragma once
// The two timers of the window, kept as deadlines on a monotonic clock in
// the one event loop.
#include <chrono>
#include <cstdint>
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
  bool Due(LoopClock::time_point now);

 private:
  LoopClock::duration period_;
  LoopClock::time_point next_;
};

// How regular a timer was: the intervals between its firings, gathered
// into a fixed histogram so a long run costs no memory.
class IntervalStats {
 public:
  explicit IntervalStats(LoopClock::duration nominal) : nominal_(nominal), bins_(kBins, 0) {}

  void Fired(LoopClock::time_point when);
  std::uint64_t Count() const { return count_; }
  // Mean interval in milliseconds (0 before the second firing).
  double MeanIntervalMs() const;
  // The deviation from the nominal interval that 99% of the intervals stay
  // within, in milliseconds, to the histogram's 10 us.
  double P99DeviationMs() const;

 private:
  static constexpr int kBins = 10000;  // 10 us each: up to 100 ms
  LoopClock::duration nominal_;
  std::vector<std::uint32_t> bins_;
  std::uint64_t count_ = 0;
  LoopClock::time_point first_{}, last_{};
};

// Milliseconds to wait for the deadline, rounded up so that the loop wakes
// at or after it and never spins on a remainder below a millisecond.
int WaitMs(LoopClock::time_point now, LoopClock::time_point deadline);

}  // namespace qeb
