#include "platform/posix/data_folder.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/posix/posix_files.h"

namespace qeb {
namespace {

// The descriptors of the locks this process holds. A child made by fork
// shares each of them, and so the lock: a message box that SDL runs in a
// forked child, orphaned when the game is killed, would hold the folder
// until someone clicks it. The child lets go of them at once; a child that
// runs another program loses them by close-on-exec.
std::array<std::atomic<int>, 8> g_lock_fds = {-1, -1, -1, -1, -1, -1, -1, -1};

void CloseLocksInChild() {
  for (auto& fd : g_lock_fds) {
    const int held = fd.exchange(-1);
    if (held >= 0) ::close(held);
  }
}

void RememberLock(int fd) {
  static std::once_flag once;
  std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, CloseLocksInChild); });
  for (auto& slot : g_lock_fds) {
    int none = -1;
    if (slot.compare_exchange_strong(none, fd)) return;
  }
}

void ForgetLock(int fd) {
  for (auto& slot : g_lock_fds) {
    int held = fd;
    if (slot.compare_exchange_strong(held, -1)) return;
  }
}

}  // namespace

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

std::string DataFolderPathFor(const char* xdg_data_home, const char* home) {
  return XdgBaseFor(xdg_data_home, home, "/.local/share") + "/qeb-tolvan";
}

std::string DataFolderPath() { return DataFolderPathFor(std::getenv("XDG_DATA_HOME"), HomeDirectory()); }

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
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  lock_ = ::openat(folder, kLockFileName, O_RDWR | O_CREAT | kFlags, 0600);
  // A lock file that may not be written (made read-only, or left by a run
  // as another user) still takes the lock: it needs only to be open.
  if (lock_ < 0 && (errno == EACCES || errno == EROFS)) lock_ = ::openat(folder, kLockFileName, O_RDONLY | kFlags);
  if (lock_ < 0) {
    // No lock file in a folder that cannot be written: no copy can change
    // anything in it, so none needs keeping out. A lock file that is there
    // and cannot be opened at all is in the way.
    const int err = errno;
    struct stat st {};
    if (err == EACCES && ::fstatat(folder, kLockFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid != ::geteuid()) {
      // Left by a run as another user (sudo): only its removal helps, and
      // whether another copy holds it cannot be told.
      Refuse("Cannot use the data folder " + path_ + ": its lock file " + kLockFileName +
             " belongs to another user and cannot be opened; remove it");
    } else if (err != ENOENT) {
      Refuse("Cannot use the data folder " + path_ + ": its lock file " + kLockFileName + ": " + std::strerror(err));
    }
    return;
  }
  struct stat st {};
  if (::fstat(lock_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Refuse("Cannot use the data folder " + path_ + ": its lock file " + kLockFileName + " is not a plain file");
  } else if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) {
    RememberLock(lock_);
    return;
  } else if (errno == EWOULDBLOCK) {
    state_ = State::Busy;
    error_ = "QEB Tolvan is already running: another copy keeps its files in " + path_ + ".";
  } else {
    // A file system without locks (some network ones): the game runs
    // unguarded rather than not at all, and says so once.
    static std::once_flag told;
    const int err = errno;
    std::call_once(told, [&] {
      std::fprintf(stderr,
                   "qeb-tolvan: the data folder %s cannot be locked (%s): a second copy of the game "
                   "would not be kept out\n",
                   path_.c_str(), std::strerror(err));
    });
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
  if (lock_ >= 0) {
    ForgetLock(lock_);
    ::close(lock_);
  }
}

}  // namespace qeb
