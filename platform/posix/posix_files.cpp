#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace qeb {
namespace {

std::string Text(int err) { return std::strerror(err); }

// Closes the descriptor on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  // Closes now and reports the result: a delayed write error shows here.
  int CloseNow() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// Where a file is: its folder, open, and its name in it. Every step on the
// file goes through the open folder, so the folder that was checked is the
// one used, whatever happens to the names above it meanwhile.
struct Place {
  Descriptor folder;
  std::string name;
  int err = 0;        // when the folder could not be opened: errno, or 0
  std::string error;  // and why, for a message
  bool ok() const { return folder.get() >= 0; }
};

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Place Locate(const std::string& root, const std::string& path) {
  Place at;
  at.name = NameOf(path);
  const std::string folder = FolderOf(path);
  auto refused = [&](const std::string& shown, const std::string& why, int err) {
    at.folder = Descriptor();
    at.err = why.empty() ? err : 0;
    at.error = why.empty() ? Text(err) : shown + " " + why;
  };
  const bool inside = !root.empty() && (folder == root || folder.starts_with(root + "/"));
  if (!inside) {
    at.folder = Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!at.ok()) refused(folder, "", errno);
    return at;
  }
  // From the data folder down, each folder is checked on the way.
  std::string why, shown = root;
  at.folder = Descriptor(OpenOwnFolder(AT_FDCWD, root, why));
  if (!at.ok()) {
    refused(shown, why, errno);
    return at;
  }
  std::string::size_type from = root.size();
  while (from < folder.size()) {
    const std::string::size_type to = std::min(folder.find('/', from + 1), folder.size());
    const std::string part = folder.substr(from + 1, to - from - 1);
    from = to;
    if (part.empty()) continue;
    shown += "/" + part;
    Descriptor next(OpenOwnFolder(at.folder.get(), part, why));
    if (next.get() < 0) {
      refused(shown, why, errno);
      return at;
    }
    at.folder = std::move(next);
  }
  return at;
}

// The plain file at a place, following a link: looked at before it is
// opened, so that no device or pipe is ever opened. -1 with error set when
// it is none or cannot be opened; refused tells a plain file that is there
// but may not be opened so from none at all.
int OpenPlain(const Place& at, int mode, std::string& error, bool& refused) {
  refused = false;
  struct stat st {};
  if (::fstatat(at.folder.get(), at.name.c_str(), &st, 0) != 0) {
    error = Text(errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? Text(EISDIR) : "not a plain file";
    return -1;
  }
  const int fd = ::openat(at.folder.get(), at.name.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    refused = err != ENOENT;
    error = Text(err);
    return -1;
  }
  // Something else may have taken the name between the look and the open.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    error = "not a plain file";
    return -1;
  }
  return fd;
}

// Six characters of the kind mkstemp uses: the shape of a temporary name
// that start-up recognises as a leftover.
constexpr char kTempChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempLength = 6;

std::string TempSuffix() {
  static std::mt19937_64 rng{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::string s(kTempLength, 'X');
  for (char& c : s) c = kTempChars[rng() % (sizeof kTempChars - 1)];
  return s;
}

bool IsTemporaryOf(const std::string& name, const std::string& candidate) {
  if (candidate.size() != name.size() + 1 + kTempLength || !candidate.starts_with(name + ".")) return false;
  return std::all_of(candidate.end() - kTempLength, candidate.end(),
                     [](char c) { return std::strchr(kTempChars, c) != nullptr && c != '\0'; });
}

// The new file, made by us alone (exclusive creation, owner-only, never
// through a link) in the old one's folder, so that the rename is one step
// on one file system.
class PosixReplacement : public FileReplacement {
 public:
  PosixReplacement(Place at, std::string temp, int fd)
      : at_(std::move(at)), temp_(std::move(temp)), file_(fd) {}
  ~PosixReplacement() override {
    if (!renamed_) ::unlinkat(at_.folder.get(), temp_.c_str(), 0);
  }

  bool Commit(std::span<const std::uint8_t> bytes, std::string& error) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(file_.get(), bytes.data() + done, bytes.size() - done);
      if (put < 0) {
        if (errno == EINTR) continue;
        return Fail(errno, error);
      }
      done += static_cast<std::size_t>(put);
    }
    // Flushed to the disk before the rename, so that the name never stands
    // for a file whose bytes a crash could still lose.
    if (::fsync(file_.get()) != 0) return Fail(errno, error);
    if (file_.CloseNow() != 0) return Fail(errno, error);
    if (::renameat(at_.folder.get(), temp_.c_str(), at_.folder.get(), at_.name.c_str()) != 0) {
      return Fail(errno, error);
    }
    renamed_ = true;
    // The rename itself reaches the disk with the folder's next flush; ask
    // for it now, but a folder that cannot be flushed does not undo a save
    // that has already replaced the file.
    ::fsync(at_.folder.get());
    return true;
  }

 private:
  static bool Fail(int err, std::string& error) {
    error = Text(err);
    return false;
  }

  Place at_;
  std::string temp_;
  Descriptor file_;
  bool renamed_ = false;
};

// Where a symbolic link at path ends, when that is a plain file; otherwise
// false with error saying what it points at, in the link's own words.
bool LinkedFile(const std::string& path, std::string& target, std::string& error) {
  char text[4096];
  const ssize_t n = ::readlink(path.c_str(), text, sizeof text - 1);
  const std::string written(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) {
    error = "it links to " + written + ": " + Text(errno);
    return false;
  }
  target = real;
  std::free(real);
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "it links to " + written + ", which is not a plain file";
    return false;
  }
  return true;
}

void RemoveTemporariesAt(const Place& at) {
  DIR* dir = ::fdopendir(::dup(at.folder.get()));
  if (!dir) return;
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(dir)) {
    struct stat st {};
    if (IsTemporaryOf(at.name, e->d_name) && ::fstatat(at.folder.get(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == me) {
      ::unlinkat(at.folder.get(), e->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

int OpenOwnFolder(int at, const std::string& name, std::string& why) {
  why.clear();
  const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) why = "is a symbolic link";
    errno = err;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    why = "belongs to another user";
    errno = EPERM;
    return -1;
  }
  return fd;
}

PosixFiles::PosixFiles(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

FileRead PosixFiles::Read(const std::string& path, FileAccess access, std::size_t limit) {
  FileRead got;
  const Place at = Locate(root_, path);
  if (!at.ok()) {
    got.error = at.error;
    return got;
  }
  bool refused = false;
  const Descriptor file(OpenPlain(at, access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY, got.error, refused));
  if (file.get() < 0) {
    // A plain file that is there but may not be opened so (read-only, or
    // not ours) is not the same as none: it still holds what it holds.
    got.result = refused ? FileRead::Result::Refused : FileRead::Result::Absent;
    return got;
  }

  std::uint8_t buf[4096];
  while (got.bytes.size() < limit) {
    const ssize_t n = ::read(file.get(), buf, std::min(sizeof buf, limit - got.bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      got.result = FileRead::Result::Failed;
      got.error = Text(errno);
      got.bytes.clear();
      return got;
    }
    if (n == 0) break;
    got.bytes.insert(got.bytes.end(), buf, buf + n);
  }
  got.result = FileRead::Result::Read;
  return got;
}

std::unique_ptr<FileReplacement> PosixFiles::BeginReplace(const std::string& path, std::string& error) {
  Place at = Locate(root_, path);
  if (!at.ok()) {
    error = at.error;
    return nullptr;
  }
  struct stat there {};
  if (::fstatat(at.folder.get(), at.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(there.st_mode)) {
    // The player keeps the file elsewhere (a synced folder, say) behind a
    // link: the link stays, and the file it points to is replaced in its
    // own folder. A link to anything else is not replaced at all.
    std::string target;
    if (!LinkedFile(path, target, error)) return nullptr;
    at = Locate({}, target);
    if (!at.ok()) {
      error = at.error;
      return nullptr;
    }
    if (::fstatat(at.folder.get(), at.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) there = {};
  }
  // The file is replaced by renaming a new one over it, and a rename goes
  // through where writing into the file itself would not: over a folder of
  // that name, or over a plain file that is read-only or not ours. Those
  // fail here, as a file that cannot be created for writing does.
  if (S_ISDIR(there.st_mode)) {
    error = Text(EISDIR);
    return nullptr;
  }
  if (S_ISREG(there.st_mode)) {
    const Descriptor old(
        ::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (old.get() < 0) {
      error = Text(errno);
      return nullptr;
    }
  }

  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = at.name + "." + TempSuffix();
    const int fd = ::openat(at.folder.get(), temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return std::make_unique<PosixReplacement>(std::move(at), std::move(temp), fd);
    if (errno != EEXIST) break;
  }
  error = Text(errno);
  return nullptr;
}

void PosixFiles::RemoveLeftovers(const std::string& path) {
  const Place at = Locate(root_, path);
  if (!at.ok()) return;
  RemoveTemporariesAt(at);
  // A linked file is replaced in its own folder, so its leftovers are there.
  struct stat st {};
  std::string target, error;
  if (::fstatat(at.folder.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
      LinkedFile(path, target, error)) {
    const Place linked = Locate({}, target);
    if (linked.ok()) RemoveTemporariesAt(linked);
  }
}

FileStep PosixFiles::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  const Place at = Locate(root_, path);
  if (!at.ok()) {
    error = at.error;
    return FileStep::Create;
  }
  // A file left by an earlier run that was killed is removed: a hard link
  // to it elsewhere keeps its bytes under its other name. Anything else at
  // the name (a pipe, a device, a folder, a link) stays as it is, and the
  // exclusive creation below fails on it: nothing is ever written but a
  // new file of our own, and nothing waits.
  struct stat st {};
  if (::fstatat(at.folder.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      ::unlinkat(at.folder.get(), at.name.c_str(), 0) != 0) {
    error = Text(errno);
    return FileStep::Create;
  }
  Descriptor file(
      ::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) {
    error = Text(errno);
    return FileStep::Create;
  }
  // Private whatever the umask took away.
  if (::fstat(file.get(), &st) == 0 && (st.st_mode & 0777) != 0600 && ::fchmod(file.get(), 0600) != 0) {
    error = Text(errno);
    ::unlinkat(at.folder.get(), at.name.c_str(), 0);
    return FileStep::Create;
  }

  ssize_t written;
  do {
    written = ::write(file.get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  // A file that failed is taken away again: nothing half-written is left
  // for the caller to clean up.
  auto fail = [&](FileStep step, int err) {
    error = Text(err);
    ::unlinkat(at.folder.get(), at.name.c_str(), 0);
    return step;
  };
  // A short write (a full disk) says nothing in errno; report it as such.
  if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
    return fail(FileStep::Write, written < 0 ? errno : ENOSPC);
  }
  if (file.CloseNow() != 0) return fail(FileStep::Close, errno);
  return FileStep::None;
}

FileCopy PosixFiles::CopyToNew(const std::string& from, const std::string& to, std::string& error) {
  const Place src_at = Locate(root_, from);
  if (!src_at.ok()) {
    error = src_at.error;
    return FileCopy::Failed;
  }
  bool refused = false;
  const Descriptor src(OpenPlain(src_at, O_RDONLY, error, refused));
  if (src.get() < 0) return FileCopy::Failed;
  const Place at = Locate(root_, to);
  if (!at.ok()) {
    error = at.error;
    return FileCopy::Failed;
  }
  Descriptor copy(
      ::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (copy.get() < 0) {
    const int err = errno;
    error = Text(err);
    return err == EEXIST ? FileCopy::Exists : FileCopy::Failed;
  }
  auto fail = [&](int err) {
    error = Text(err);
    ::unlinkat(at.folder.get(), at.name.c_str(), 0);
    return FileCopy::Failed;
  };
  std::uint8_t buf[8192];
  for (;;) {
    const ssize_t n = ::read(src.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t put = ::write(copy.get(), buf + done, static_cast<std::size_t>(n - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return fail(errno);
      done += put;
    }
  }
  if (::fsync(copy.get()) != 0) return fail(errno);
  if (copy.CloseNow() != 0) return fail(errno);
  ::fsync(at.folder.get());
  return FileCopy::Done;
}

bool PosixFiles::Delete(const std::string& path, std::string& error) {
  const Place at = Locate(root_, path);
  if (!at.ok()) {
    // No folder, or one that is not the game's own to look into: nothing
    // of ours to delete there.
    if (at.err == 0 || at.err == ENOENT || at.err == ENOTDIR) return true;
    error = at.error;
    return false;
  }
  // As remove() does: a file, or else an empty folder.
  if (::unlinkat(at.folder.get(), at.name.c_str(), 0) == 0) return true;
  if (errno == EISDIR && ::unlinkat(at.folder.get(), at.name.c_str(), AT_REMOVEDIR) == 0) return true;
  if (errno == ENOENT) return true;
  error = Text(errno);
  return false;
}

}  // namespace qeb
