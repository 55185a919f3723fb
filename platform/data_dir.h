#pragma once
// The folder that stands for the Windows directory on Linux: the game's own
// folder under the user's data home, private to the user.
#include <string>

namespace qeb {

// $XDG_DATA_HOME/qeb-tolvan, or HOME/.local/share/qeb-tolvan when
// XDG_DATA_HOME is unset, empty or not an absolute path (the base directory
// rules say a relative one is to be ignored). Either argument may be null.
std::string DataDirectoryFor(const char* xdg_data_home, const char* home);

// The same from this process's environment (HOME falls back to the
// password database).
std::string DataDirectory();

// Creates path and every missing folder above it with mode 0700. Folders
// that already exist keep their mode. False (errno set) when a folder could
// not be made; the caller's first file operation in it then reports why.
bool MakePrivateDirs(const std::string& path);

}  // namespace qeb
