#include "tools/replay/start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "scores/score_file.h"

namespace qeb::replay {

bool PrepareStart(const Start& start, const std::string& dir, std::string& error) {
  if (start.score_file == Start::ScoreFile::AsFound) return true;
  const std::string path = dir + "/" + kScoreFileName;
  auto fail = [&](const std::string& what) {
    error = what + " " + path + ": " + std::strerror(errno);
    return false;
  };

  // A plain file or a link goes; a folder or anything else under the name
  // is no score file to the game either, and is left alone.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
    if (::unlink(path.c_str()) != 0) return fail("cannot remove");
  }
  if (start.score_file == Start::ScoreFile::None) return true;

  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create");
  const std::string& bytes = start.score_bytes;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      errno = err;
      return fail("cannot write");
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) return fail("cannot write");
  return true;
}

}  // namespace qeb::replay
