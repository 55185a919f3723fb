/*
 * Picks the data folder's path from the environment without touching the disk; creating it is a
 * separate step, MakePrivateDirs, left to the caller.
 */
#include "platform/data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qeb {

std::string DataDirectoryFor(const char* xdg_data_home, const char* home) {
  std::string base;
  if (xdg_data_home && xdg_data_home[0] == '/') {
    base = xdg_data_home;
  } else {
    base = home ? home : "";
    base += "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Emptied so that a base of "/" gives /qeb-tolvan, not //qeb-tolvan.
  if (base == "/") base.clear();
  return base + "/qeb-tolvan";
}

std::string DataDirectory() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // pw_dir lies in static storage that a later lookup may overwrite, so it is copied into the
    // result at once.
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  return DataDirectoryFor(std::getenv("XDG_DATA_HOME"), home);
}

bool MakePrivateDirs(const std::string& path) {
  // Walk down from the root, making each missing folder; no length limit
  // beyond what the system itself allows.
  std::string::size_type pos = 0;
  while (pos != std::string::npos) {
    // Searching past the last slash skips the root: /a/b gives /a, then, at npos, all of /a/b.
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty()) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // mkdir reports EEXIST for a plain file too, so the last part must still prove to be a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace qeb
