#pragma once

namespace qeb {

// Opens the window, runs the form in it until it closes, and returns the
// program's exit status.
int RunSdlShell(int argc, char** argv);

}  // namespace qeb
