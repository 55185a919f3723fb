#pragma once
#include <functional>

// A termination request (SIGTERM, SIGINT, or a hang-up handed on as SIGTERM)
// closes the game through its shutdown, also while a message box waits for
// the player: the box would otherwise hold the game, and the request with
// it, until someone answers it.

namespace qeb {

// While one lives, SIGTERM and SIGINT are noted here before they go on to
// SDL's own handlers (which make the quit event of them). Only signals that
// SDL handles are watched: one ignored from the start stays ignored.
class TerminationWatch {
 public:
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;
};

// Whether a termination request came while a TerminationWatch lived.
bool TerminationRequested();

// Runs show (which shows a message box and returns when it closes) and
// gives back what it returned; a termination request that comes meanwhile
// closes the box by ending the processes the box was started in. -1 when
// the box was closed so, or not shown at all because a request had come
// before.
int ShowUnlessTerminated(const std::function<int()>& show);

}  // namespace qeb
