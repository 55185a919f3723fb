/*
 * Plays a recording's commands into the form through an Executor whose state output is discarded.
 * Step passes on input lines until one tick has run, and RunTo repeats Step to hurry to a given
 * index.
 */
#include "replay/playback.h"

#include <ostream>

#include "app/form.h"

namespace qeb::replay {
namespace {

// What a script asks to be shown or written is not the game's; a watching
// writes nothing.
class NoOutput : public std::streambuf {};
NoOutput g_no_output;
std::ostream g_nowhere(&g_no_output);

}  // namespace

std::size_t WatchStart(const std::vector<Command>& commands) {
  std::size_t mark = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].kind == CommandKind::WatchFromHere) mark = i;
  }
  return mark;
}

Playback::Playback(TForm1& form, const std::vector<Command>& commands, std::ostream& err)
    : form_(form), commands_(commands), executor_(form, g_nowhere, err) {
  one_tick_.kind = CommandKind::Tick;
  one_tick_.number = 1;
}

bool Playback::Step(std::size_t limit) {
  while (!form_.Closed()) {
    // Ticks still owed come before the limit check, so a stretch begun before the limit runs out
    // in full.
    if (ticks_left_ > 0) {
      --ticks_left_;
      executor_.Run(one_tick_);
      return true;
    }
    if (next_ >= limit || next_ >= commands_.size()) return false;
    const Command& c = commands_[next_++];
    switch (c.kind) {
      case CommandKind::Tick: ticks_left_ = c.number; break;
      // Skipping to the end makes later calls return false too, though the form stays open.
      case CommandKind::Close: next_ = commands_.size(); return false;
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
    // On an idle form, "tick 1000" runs one tick and drops the other 999.
    if (form_.Timer1WouldIdle()) ticks_left_ = 0;
    if (keep && n % 4096 == 0 && !keep()) return false;
  }
  return true;
}

}  // namespace qeb::replay
