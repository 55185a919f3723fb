#pragma once
// The start a script asks for, put in place before the window object is
// made.
#include <string>

#include "tools/replay/script.h"

namespace qeb::replay {

// Puts the score file of start in the Windows directory dir: leaves it as it
// is, removes it, or writes it anew with the start's bytes (never through a
// link planted under its name). False with the reason in error when that
// cannot be done; nothing has run then.
bool PrepareStart(const Start& start, const std::string& dir, std::string& error);

}  // namespace qeb::replay
