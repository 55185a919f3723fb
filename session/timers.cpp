/*
 * Turns clock readings into timer firings, idle-tick counts and sleep times. LoopTimers::Timer1
 * first moves its deadline past now, then either records a firing in the statistics or adds the
 * passed deadlines to the idle count. NextWake reads the deadlines as they stand, so it is asked
 * after the timers have run.
 */
#include "session/timers.h"

#include <algorithm>
#include <cstdlib>

namespace qeb {

std::uint64_t LoopTimer::Passed(LoopClock::time_point now) {
  if (now < next_) return 0;
  // With a 30 ms period and the deadline at 30, now = 95 gives late = 2: the deadline moves to 120
  // and 3 is returned.
  const auto late = (now - next_) / period_;
  next_ += period_ * (late + 1);
  return static_cast<std::uint64_t>(late) + 1;
}

void IntervalStats::Fired(LoopClock::time_point when) {
  if (!broken_) {
    const auto interval = when - last_;
    const auto dev = std::chrono::duration_cast<std::chrono::microseconds>(interval - nominal_).count();
    // A deviation of 25 us, early or late, lands in bin 2, which P99DeviationMs reports as 0.03;
    // the last bin also takes everything beyond its range.
    const long long bin = std::min<long long>(std::llabs(dev) / 10, kBins - 1);
    ++bins_[static_cast<std::size_t>(bin)];
    total_ += interval;
    ++intervals_;
  }
  broken_ = false;
  last_ = when;
  ++count_;
}

double IntervalStats::MeanIntervalMs() const {
  if (intervals_ == 0) return 0;
  return std::chrono::duration<double, std::milli>(total_).count() / static_cast<double>(intervals_);
}

double IntervalStats::P99DeviationMs() const {
  const std::uint64_t intervals = intervals_;
  if (intervals == 0) return 0;
  // The smallest bin edge with at least 99% of the intervals at or below it.
  const std::uint64_t need = (intervals * 99 + 99) / 100;
  std::uint64_t seen = 0;
  for (int b = 0; b < kBins; ++b) {
    seen += bins_[static_cast<std::size_t>(b)];
    if (seen >= need) return (b + 1) * 0.01;
  }
  return kBins * 0.01;
}

bool LoopTimers::Timer1(LoopClock::time_point now, bool timer1_idle) {
  const std::uint64_t passed = timer1_.Passed(now);
  if (passed == 0) return false;
  if (timer1_idle) {
    stats1_.Break();
    idle_ticks_ += passed;
    return false;
  }
  // Several passed deadlines still make one call; the surplus is not added to the idle ticks.
  stats1_.Fired(now);
  return true;
}

LoopClock::time_point LoopTimers::NextWake(bool timer1_idle) const {
  return timer1_idle ? timer2_.Deadline() : std::min(timer1_.Deadline(), timer2_.Deadline());
}

int WaitMs(LoopClock::time_point now, LoopClock::time_point deadline) {
  if (deadline <= now) return 0;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
  return static_cast<int>((ns + 999'999) / 1'000'000);
}

}  // namespace qeb
