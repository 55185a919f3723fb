#pragma once
// The desktop game's command line: what the options ask for, the usage text
// and the version line. Nothing here opens a window, so --help and a mistyped
// option are answered before the display is even looked for.
#include <optional>
#include <string>
#include <vector>

namespace qeb {

struct Options {
  bool help = false;
  bool version = false;
  // Unset: as remembered in the settings file.
  std::optional<bool> fullscreen;
  std::optional<int> scale;
  // The file to write the whole run to, as a replay script; the recording
  // to play again in the window instead of a game. Not both.
  std::optional<std::string> record, watch;
  // The file of --record may be written over when it is there already.
  bool replace = false;
  // A kept game to send to the world table at the hall's address, instead
  // of a game; both or neither.
  std::optional<std::string> submit, hall;
};

struct ParsedOptions {
  Options options;
  // Empty for a good command line; otherwise the one line that says what is
  // wrong with it (without the program's name).
  std::string error;
};

// The arguments after the program's name. Options come as "--name", and
// those that take a value as "--name VALUE" or "--name=VALUE"; a later
// switch or scale overrides an earlier one, a file is named once.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The usage for --help: the options (from the same table the parser reads),
// the keys and the files.
std::string UsageText();
// "QEB Tolvan" and the version of the build (the project's version in
// CMakeLists.txt), for --version.
std::string VersionText();

// The exit status for a command line the program does not understand.
inline constexpr int kBadUsageStatus = 2;

// The largest window scale an option or the settings file may ask for; the
// screen usually allows far less.
inline constexpr int kMaxScaleOption = 64;

}  // namespace qeb
