#pragma once
// What the desktop game remembers about its window between runs: a small
// key=value file in the user's configuration folder, apart from the score
// file (whose format stays the game's own). A missing, unreadable or damaged
// file simply means the defaults: the window is a convenience, never a
// reason to stop the game or to show an error.
#include <string>
#include <string_view>

namespace qeb {

struct Settings {
  bool fullscreen = false;
  int scale = 0;  // the window's whole-number scale; 0 chooses it from the screen
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings in a file's text. Each line is key=value (blanks around
// either are fine); blank lines, comment lines (# or ;) and [section] lines
// are passed over. A key that is unknown, a line that is not key=value and a
// value that does not fit its key are ignored, so what is damaged falls back
// to its default and the rest still counts.
Settings ParseSettings(std::string_view text);
// The text that ParseSettings reads back as s.
std::string FormatSettings(const Settings& s);

// $XDG_CONFIG_HOME/qeb-tolvan/settings.ini, or HOME/.config/qeb-tolvan/...
// when XDG_CONFIG_HOME is unset, empty or relative. Either may be null.
std::string SettingsPathFor(const char* xdg_config_home, const char* home);
// The same from this process's environment.
std::string SettingsPath();

// The settings in the file at path; the defaults when it is missing, cannot
// be read or is not a settings file at all.
Settings LoadSettings(const std::string& path);
// Writes the file whole, through a new file put in the old one's place at
// once, so that a reader (or a crash) never sees half of it; makes the
// folder (private) when it is missing, and uses it only when it is a real
// folder of the user's. False with the system's text in error. Loading
// takes nothing from a folder that is not.
bool SaveSettings(const std::string& path, const Settings& s, std::string& error);
// Removes what a save killed halfway left beside the file.
void RemoveSettingsLeftovers(const std::string& path);

}  // namespace qeb
