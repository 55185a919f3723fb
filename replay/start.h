#pragma once
// The start a script asks for, put in place before the window object is
// made.
#include <string>

#include "replay/script.h"

namespace qeb {
class Files;
}

namespace qeb::replay {

// Puts the score file of start in the Windows directory dir through files:
// leaves it as it is, deletes it, or writes it anew with the start's bytes.
// False with the reason in error when that cannot be done; nothing has run
// then.
bool PrepareStart(const Start& start, Files& files, const std::string& dir, std::string& error);

}  // namespace qeb::replay
