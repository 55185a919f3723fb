#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace qeb::replay {

// The whole driver: qeb-tolvan-replay [--dir DIR] [SCRIPT]. The script
// comes from the file SCRIPT or, without it, from in. Returns the exit
// status: 0 after a run, 2 for a malformed script, bad arguments or a DIR
// that a running game or driver holds (nothing has run then), 1 when the
// run could not be set up or a shot could not be written.
int ReplayMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qeb::replay
