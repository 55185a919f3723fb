#pragma once
// Runs replay commands against a main window on the headless platform, the
// way the real window delivers its events: each handler through
// TForm1::Dispatch, so a failed file or device operation is reported and the
// rest of that handler skipped exactly as in the game.
#include <functional>
#include <iosfwd>
#include <string>

#include "replay/script.h"

namespace qeb {
class TForm1;
}

namespace qeb::replay {

// The state line's JSON object, keys in their fixed order.
std::string StateJson(const TForm1& form);
// Text as a JSON string literal, quotes included; text is UTF-8.
std::string JsonString(const std::string& utf8);

class Executor {
 public:
  // State lines go to out; the platform's own lines are the caller's to
  // print (HeadlessPlatform::OnLine), so both keep the order they happen in.
  Executor(TForm1& form, std::ostream& out, std::ostream& err);

  // Runs one command. Returns false once the window has closed, by a close
  // command or by the game itself: nothing more may run then.
  bool Run(const Command& command);

  // Called after every Timer1 event (the soak run checks the ranges here).
  std::function<void()> AfterTick;
  // Shots that could not be written; reported on err as they happen.
  int shot_failures = 0;
  // Where shot lines write: their paths are taken inside this folder, and
  // one that leaves it (absolute, or through "..") is refused.
  std::string ShotsFolder = ".";

 private:
  void Shot(const Command& command);

  TForm1& form_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace qeb::replay
