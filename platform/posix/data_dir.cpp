#include "platform/posix/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/posix_files.h"

namespace qeb {

std::string XdgBaseFor(const char* xdg, const char* home, const char* fallback) {
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    base = home ? home : "";
    base += fallback;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  return base;
}

const char* HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  return home;
}

std::string DataDirectoryFor(const char* xdg_data_home, const char* home) {
  return XdgBaseFor(xdg_data_home, home, "/.local/share") + "/qeb-tolvan";
}

std::string DataDirectory() { return DataDirectoryFor(std::getenv("XDG_DATA_HOME"), HomeDirectory()); }

bool MakePrivateDirs(const std::string& path, std::string& why) {
  // Walk down from the root, making each missing folder; no length limit
  // beyond what the system itself allows. The reason given is that of the
  // folder that could not be made, not of a later step that would only
  // find it missing.
  std::string::size_type pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty()) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      const int err = errno;
      why = (pos == std::string::npos ? "" : part + ": ") + std::strerror(err);
      errno = err;
      return false;
    }
  }
  struct stat st {};
  const int err = ::stat(path.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (err == 0) return true;
  why = std::strerror(err);
  errno = err;
  return false;
}

DataFolder::DataFolder(std::string path, bool lock) : path_(std::move(path)) {
  std::string why;
  if (!MakePrivateDirs(path_, why)) {
    Refuse("Cannot make the data folder " + path_ + ": " + why);
    return;
  }
  // Nothing is made in a folder that is not the game's own: through a link
  // it would land in some other folder.
  const int folder = OpenOwnFolder(AT_FDCWD, path_, why);
  if (folder < 0) {
    Refuse("Cannot use the data folder " + path_ + ": " + (why.empty() ? std::strerror(errno) : "it " + why));
    return;
  }
  if (lock) Lock(folder);
  // Only with the folder held is anything added to it.
  if (state_ == State::Ready) ::mkdirat(folder, "Temp", 0700);
  ::close(folder);
}

void DataFolder::Lock(int folder) {
  lock_ = ::openat(folder, kLockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (lock_ < 0) {
    // A folder that cannot be written needs no guard: no copy can change
    // anything in it. Anything else in the lock file's way is not right.
    if (errno != EACCES && errno != EROFS) {
      Refuse("Cannot use the data folder " + path_ + ": its lock file " + kLockFileName + ": " + std::strerror(errno));
    }
    return;
  }
  struct stat st {};
  if (::fstat(lock_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Refuse("Cannot use the data folder " + path_ + ": its lock file " + kLockFileName + " is not a plain file");
  } else if (::flock(lock_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    state_ = State::Busy;
    error_ = "QEB Tolvan is already running: another copy keeps its files in " + path_ + ".";
  } else {
    // Held; or a file system without locks (some network ones), where the
    // game runs unguarded rather than not at all.
    return;
  }
  ::close(lock_);
  lock_ = -1;
}

void DataFolder::Refuse(const std::string& why) {
  state_ = State::Unusable;
  error_ = why + ". The game plays on without sound and keeps no best players.";
}

DataFolder::~DataFolder() {
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace qeb
