#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace qeb::replay {

// The whole driver: qeb-tolvan-replay [--dir DIR [--replace]] [--shots DIR]
// [SCRIPT]. The script comes from the file SCRIPT or, without it, from in;
// its shot lines write inside the --shots folder (the current one without
// it). A script whose start sets the score file runs on a DIR that holds
// one only with --replace, which keeps the old table beside it. Returns the exit
// status: 0 after a run, 2 for a malformed script, bad arguments or a DIR
// that a running game or driver holds (nothing has run then), 1 when the
// run could not be set up or a shot could not be written.
int ReplayMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qeb::replay
