#include "replay/playback.h"

#include <iostream>

#include "app/form.h"

namespace qeb::replay {

Playback::Playback(TForm1& form, const std::vector<Command>& commands)
    : form_(form), commands_(commands), executor_(form, std::cout, std::cerr) {
  one_tick_.kind = CommandKind::Tick;
  one_tick_.number = 1;
}

bool Playback::Step(std::size_t limit) {
  while (!form_.Closed()) {
    if (ticks_left_ > 0) {
      --ticks_left_;
      executor_.Run(one_tick_);
      return true;
    }
    if (next_ >= limit || next_ >= commands_.size()) return false;
    const Command& c = commands_[next_++];
    switch (c.kind) {
      case CommandKind::Tick: ticks_left_ = c.number; break;
      case CommandKind::Close: next_ = commands_.size(); return false;
      // What a script asks to be shown or written is not the game's;
      // a watching writes nothing.
      case CommandKind::State:
      case CommandKind::Shot:
      case CommandKind::Seed:
      case CommandKind::ScoreFile:
      case CommandKind::WatchFromHere: break;
      default: executor_.Run(c); break;
    }
  }
  return false;
}

bool Playback::RunTo(std::size_t end, const std::function<bool()>& keep) {
  for (unsigned n = 1; Step(end); ++n) {
    if (form_.Timer1WouldIdle()) ticks_left_ = 0;
    if (n % 4096 == 0 && !keep()) return false;
  }
  return true;
}

std::size_t WatchMark(const std::vector<Command>& commands) {
  std::size_t mark = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].kind == CommandKind::WatchFromHere) mark = i;
  }
  return mark;
}

}  // namespace qeb::replay
