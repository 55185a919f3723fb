#pragma once
// A recording played again at its own pace: its lines in order, a tick at a
// time, for the watching of a recording in the window.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "replay/executor.h"
#include "replay/script.h"

namespace qeb {
class TForm1;
}

namespace qeb::replay {

// How much faster a watching runs while Right is held.
constexpr int kWatchFast = 4;

// Sound that can be held back while the lines before the mark run at once.
class HeldBackAudio : public AudioOut {
 public:
  HeldBackAudio(std::unique_ptr<AudioOut> out, const bool& quiet) : out_(std::move(out)), quiet_(quiet) {}
  bool Play(const std::int16_t* samples, std::size_t count, int rate) override {
    return quiet_ ? true : out_->Play(samples, count, rate);
  }
  void Stop() override { out_->Stop(); }

 private:
  std::unique_ptr<AudioOut> out_;
  const bool& quiet_;
};

// Where the watching of a recording begins to show: the last mark of a kept
// game (the start of its own game), or 0.
std::size_t WatchStart(const std::vector<Command>& commands);

class Playback {
 public:
  // The state lines a recording asks for are not the game's: they go
  // nowhere, and what the executor reports goes to err.
  Playback(TForm1& form, const std::vector<Command>& commands, std::ostream& err);

  // Runs the lines up to and including the next tick, taking no line at
  // or past index limit. False once there is nothing more to run.
  bool Step(std::size_t limit);
  bool Step() { return Step(commands_.size()); }

  // Runs every line before index end at once. A stretch of ticks that
  // would change nothing (hours of a title page) is passed over whole.
  // Every so often between the steps, keep() is asked whether to go on.
  // False when it said no.
  bool RunTo(std::size_t end, const std::function<bool()>& keep = nullptr);

 private:
  TForm1& form_;
  const std::vector<Command>& commands_;
  Executor executor_;
  Command one_tick_;
  std::size_t next_ = 0;
  std::uint32_t ticks_left_ = 0;
};

}  // namespace qeb::replay
