#include "platform/posix/private_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace qeb {
namespace {

namespace fs = std::filesystem;

// The private folders of runs that were killed: those of the user's whose
// lock nobody holds. One just made is left alone for a while, as its run
// may not have taken its lock yet.
void RemoveStaleFolders(const fs::path& base, const std::string& prefix) {
  std::error_code ec;
  const uid_t me = ::geteuid();
  const std::time_t now = std::time(nullptr);
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == me && now - st.st_mtime > 10 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code gone;
      fs::remove_all(it->path(), gone);
    }
    ::close(fd);
  }
}

}  // namespace

PrivateFolder::PrivateFolder(std::string_view prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    const char* tmpdir = std::getenv("TMPDIR");
    error_ = std::string(tmpdir && *tmpdir ? tmpdir : "the temporary folder") + ": " + ec.message();
    return;
  }
  const std::string name = std::string(prefix) + "-";
  RemoveStaleFolders(base, name);
  std::string tmpl = (base / (name + "XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) {
    error_ = (base / "").string() + ": " + std::strerror(errno);
    return;
  }
  path_ = tmpl;
  lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (lock_ >= 0) ::flock(lock_, LOCK_EX | LOCK_NB);
}

PrivateFolder::~PrivateFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace qeb
