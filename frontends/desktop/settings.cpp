/*
 * Turns the window's fullscreen flag and scale into key=value text and back, and moves that text
 * to and from one file. Loading caps the size, then parses line by line over default values, so
 * failure at any point still yields usable settings. Saving makes the folder first, formats the
 * text, then commits it as a replacement, and reports failure through its result and error text.
 * No state is kept between calls.
 */
#include "frontends/desktop/settings.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/posix/data_folder.h"
#include "frontends/desktop/options.h"
#include "platform/posix/posix_files.h"

namespace qeb {
namespace {

// A settings file is a few dozen bytes; whatever is larger is not one.
constexpr std::size_t kMostBytes = 64 * 1024;

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Matches are exact and case-sensitive: "on" sets out, while "On" returns false and leaves out as
// it was.
bool ParseBool(std::string_view v, bool& out) {
  for (const char* yes : {"1", "true", "yes", "on"}) {
    if (v == yes) return out = true, true;
  }
  for (const char* no : {"0", "false", "no", "off"}) {
    if (v == no) return out = false, true;
  }
  return false;
}

bool ParseScale(std::string_view v, int& out) {
  if (v == "auto") return out = 0, true;
  int n = 0;
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole value must be a number from 1 to kMaxScaleOption: "2x" stops before its end, an
  // empty value has no digits, and "65" is too large. Each leaves out untouched.
  if (ec != std::errc() || ptr != v.data() + v.size() || n < 1 || n > kMaxScaleOption) return false;
  out = n;
  return true;
}

}  // namespace

Settings ParseSettings(std::string_view text) {
  Settings s;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = Trim(text.substr(0, nl));
    // Stepping past the newline guarantees progress; a last line without one consumes the rest.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (key == "fullscreen") {
      // A refused value keeps what s already holds, so of repeated keys the last valid one wins.
      ParseBool(value, s.fullscreen);
    } else if (key == "scale") {
      ParseScale(value, s.scale);
    }
  }
  return s;
}

std::string FormatSettings(const Settings& s) {
  std::string text = "# QEB Tolvan's window, as it was last left; the game rewrites this file.\n";
  text += std::string("fullscreen=") + (s.fullscreen ? "true" : "false") + "\n";
  // Zero must be written as "auto", since ParseScale refuses "0".
  text += "scale=" + (s.scale == 0 ? std::string("auto") : std::to_string(s.scale)) + "\n";
  return text;
}

std::string SettingsPathFor(const char* xdg_config_home, const char* home) {
  return XdgBaseFor(xdg_config_home, home, "/.config") + "/qeb-tolvan/settings.ini";
}

std::string SettingsPath() { return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), HomeDirectory()); }

namespace {

// The settings' own folder is checked as the data folder is: a real folder
// of the user's, never one through a link, so that a configuration home on
// a shared disk cannot lead a save into another file.
std::string FolderOf(const std::string& path) {
  // "/a/b.ini" gives "/a", "/b.ini" gives "/" and a bare "b.ini" gives ".".
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Settings LoadSettings(const std::string& path) {
  // The one extra byte tells a file of exactly kMostBytes, still accepted, from a longer one.
  const FileRead read = PosixFiles(FolderOf(path)).Read(path, FileAccess::Read, kMostBytes + 1);
  if (read.result != FileRead::Result::Read || read.bytes.size() > kMostBytes) return {};
  return ParseSettings({reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()});
}

bool SaveSettings(const std::string& path, const Settings& s, std::string& error) {
  const std::string dir = path.substr(0, path.rfind('/'));
  std::string why;
  if (!dir.empty() && !MakePrivateDirs(dir, why)) {
    error = dir + ": " + why;
    return false;
  }
  const std::unique_ptr<FileReplacement> replacement = PosixFiles(FolderOf(path)).BeginReplace(path, why);
  const std::string text = FormatSettings(s);
  // The null test comes first, so Commit is called only on a replacement that was begun.
  if (!replacement ||
      !replacement->Commit({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

void RemoveSettingsLeftovers(const std::string& path) { PosixFiles(FolderOf(path)).RemoveLeftovers(path); }

}  // namespace qeb
