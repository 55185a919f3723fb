#include "sound/out_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/errors.h"
#include "assets/embedded.h"

namespace qeb {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& file_name, int err) {
  throw EInOutError(what + " " + file_name + ": " + SystemErrorText(err));
}

}  // namespace

std::span<const unsigned char> OutData() { return assets::clip(); }

void WriteSoundFile(const std::string& file_name) {
  // The file lives in a folder others might reach: it is made private, and a
  // symbolic link planted at its name is refused (ELOOP) instead of being
  // followed to overwrite whatever it points at.
  const int fd = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Fail("Cannot create", file_name, errno);
  // A file left by an earlier run keeps its old mode through O_TRUNC, so it
  // is made private too (only a plain file: a device stays as it is).
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600 &&
      ::fchmod(fd, 0600) != 0) {
    const int err = errno;
    ::close(fd);
    Fail("Cannot create", file_name, err);
  }

  const std::span<const unsigned char> clip = OutData();
  ssize_t written;
  do {
    written = ::write(fd, clip.data(), clip.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0 || static_cast<std::size_t>(written) != clip.size()) {
    // A short write (a full disk) says nothing in errno; report it as such.
    const int err = written < 0 ? errno : ENOSPC;
    ::close(fd);
    Fail("Cannot write", file_name, err);
  }
  if (::close(fd) != 0) Fail("Cannot close", file_name, errno);
}

}  // namespace qeb
