#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qeb {
namespace {

std::string Text(int err) { return std::strerror(err); }

// Closes the descriptor on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result: a delayed write error shows here.
  int CloseNow() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file, made by us alone (exclusive creation, owner-only, never
// through a link) in the old one's folder, so that the rename is one step
// on one file system.
class PosixReplacement : public FileReplacement {
 public:
  PosixReplacement(std::string path, std::string temp, int fd)
      : path_(std::move(path)), temp_(std::move(temp)), file_(fd) {}
  ~PosixReplacement() override {
    if (!renamed_) ::unlink(temp_.c_str());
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
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return Fail(errno, error);
    renamed_ = true;

    // The rename itself reaches the disk with the folder's next flush; ask
    // for it now, but a folder that cannot be flushed does not undo a save
    // that has already replaced the file.
    const Descriptor folder(::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return true;
  }

 private:
  static bool Fail(int err, std::string& error) {
    error = Text(err);
    return false;
  }

  std::string path_, temp_;
  Descriptor file_;
  bool renamed_ = false;
};

}  // namespace

FileRead PosixFiles::Read(const std::string& path, FileAccess access, std::size_t limit) {
  FileRead got;
  // A symbolic link is never followed: the name is only ever ours. Nor is
  // anything but a plain file read (a pipe or a device planted under the
  // name would stall or flood the caller), and opening does not wait.
  const int mode = access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY;
  Descriptor file(::open(path.c_str(), mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    // A plain file that is there but may not be opened so (read-only, or
    // not ours) is not the same as none: it still holds what it holds.
    got.error = Text(errno);
    struct stat link {};
    const bool plain = ::lstat(path.c_str(), &link) == 0 && S_ISREG(link.st_mode);
    got.result = plain ? FileRead::Result::Refused : FileRead::Result::Absent;
    return got;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    got.result = FileRead::Result::Absent;
    got.error = S_ISDIR(st.st_mode) ? Text(EISDIR) : "not a plain file";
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
  // The file is replaced by renaming a new one over it, and a rename goes
  // through where writing into the file itself would not: over a folder of
  // that name, or over a plain file that is read-only or not ours. Those
  // fail here, as a file that cannot be created for writing does.
  struct stat there {};
  if (::lstat(path.c_str(), &there) == 0) {
    if (S_ISDIR(there.st_mode)) {
      error = Text(EISDIR);
      return nullptr;
    }
    if (S_ISREG(there.st_mode)) {
      const Descriptor old(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (old.get() < 0) {
        error = Text(errno);
        return nullptr;
      }
    }
  }

  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Text(errno);
    return nullptr;
  }
  return std::make_unique<PosixReplacement>(path, std::move(temp), fd);
}

FileStep PosixFiles::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  // The file lives in a folder others might reach: it is made private, and a
  // symbolic link planted at its name is refused (ELOOP) instead of being
  // followed to overwrite whatever it points at.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) {
    error = Text(errno);
    return FileStep::Create;
  }
  // A file left by an earlier run keeps its old mode through O_TRUNC, so it
  // is made private too (only a plain file: a device stays as it is).
  struct stat st {};
  if (::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600 &&
      ::fchmod(file.get(), 0600) != 0) {
    error = Text(errno);
    return FileStep::Create;
  }

  ssize_t written;
  do {
    written = ::write(file.get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
    // A short write (a full disk) says nothing in errno; report it as such.
    error = Text(written < 0 ? errno : ENOSPC);
    return FileStep::Write;
  }
  if (file.CloseNow() != 0) {
    error = Text(errno);
    return FileStep::Close;
  }
  return FileStep::None;
}

bool PosixFiles::Delete(const std::string& path, std::string& error) {
  // No file, or no folder to hold one, is nothing to delete.
  if (std::remove(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    error = Text(errno);
    return false;
  }
  return true;
}

}  // namespace qeb
