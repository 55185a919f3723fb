#pragma once
// A recording played again, a tick at a time, as the watching front ends
// show it: what a script asks to be shown or written (state, shot) and its
// start's lines do nothing, and a close ends it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "replay/executor.h"
#include "replay/script.h"

namespace qeb::replay {

class Playback {
 public:
  Playback(TForm1& form, const std::vector<Command>& commands);

  // Runs the lines up to and including the next tick, taking no line at
  // or past index limit. False once there is nothing more to run.
  bool Step(std::size_t limit);
  bool Step() { return Step(commands_.size()); }

  // Runs every line before index end at once. A stretch of ticks that
  // would change nothing (hours of a title page) is passed over whole.
  // Every so often between the steps, keep() is asked whether to go on.
  // False when it said no.
  bool RunTo(std::size_t end, const std::function<bool()>& keep);

 private:
  TForm1& form_;
  const std::vector<Command>& commands_;
  Executor executor_;
  Command one_tick_;
  std::size_t next_ = 0;
  std::uint32_t ticks_left_ = 0;
};

// Where the watching of a recording begins to show: its last
// watch-from-here line, or 0. What comes before is played unseen.
std::size_t WatchMark(const std::vector<Command>& commands);

}  // namespace qeb::replay
