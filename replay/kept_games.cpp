#include "replay/kept_games.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "app/form.h"
#include "platform/posix/data_dir.h"
#include "replay/recorder.h"
#include "render/cp1252.h"

namespace qeb {
namespace {

// Enough to tell the player who played; the whole file name stays far
// below the 255 bytes a file system allows.
constexpr std::size_t kNameBytes = 64;
constexpr const char* kEnding = ".replay";

// The letters of code page 1252 above ASCII: the accented Latin letters
// and Š, Œ, Ž, š, œ, ž, Ÿ; not ×, ÷ or the signs.
bool IsHighLetter(unsigned char c) {
  switch (c) {
    case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: return true;
    default: return c >= 0xC0 && c != 0xD7 && c != 0xF7;
  }
}

std::string SafeName(const std::string& name) {
  std::string safe;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    std::string piece;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-') {
      piece = ch;
    } else if (IsHighLetter(c)) {
      piece = Cp1252ToUtf8(std::string(1, ch));
    } else {
      piece = "_";
    }
    // Cut whole characters only, so the name stays valid UTF-8.
    if (safe.size() + piece.size() > kNameBytes) break;
    safe += piece;
  }
  return safe.empty() ? "_" : safe;
}

std::runtime_error Failure(const std::string& what, const std::string& path) {
  return std::runtime_error("Cannot keep the game as " + path + ": " + what + ": " + std::strerror(errno));
}

struct Kept {
  std::string path;
  long long score = 0;
  timespec kept{};
};

// The score of a kept game's file name, or -1 for a name the game did not
// make: digits, a dash, and the date at the end.
long long ScoreOf(const std::string& name) {
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 10) return -1;
  const std::size_t end = name.size();
  if (end < std::strlen(kEnding) || name.compare(end - std::strlen(kEnding), std::string::npos, kEnding) != 0) {
    return -1;
  }
  long long score = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    score = score * 10 + (name[i] - '0');
  }
  return score;
}

std::vector<Kept> ListKept(const std::string& folder) {
  std::vector<Kept> kept;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return kept;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const long long score = ScoreOf(name);
    if (score < 0) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    kept.push_back({path, score, st.st_mtim});
  }
  ::closedir(dir);
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.kept.tv_sec != b.kept.tv_sec) return a.kept.tv_sec < b.kept.tv_sec;
    if (a.kept.tv_nsec != b.kept.tv_nsec) return a.kept.tv_nsec < b.kept.tv_nsec;
    return a.path < b.path;
  });
  return kept;
}

}  // namespace

// The score has at least six digits, as the status panel writes it, so
// that the folder's listing in name order is its listing by score.
std::string KeptGameName(std::int32_t score, const std::string& name, const std::string& date) {
  std::string digits = std::to_string(score);
  if (score >= 0 && digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return digits + "-" + SafeName(name) + "-" + date + kEnding;
}

std::string KeepGame(const std::string& folder, std::int32_t score, const std::string& name,
                     const std::string& date, const std::string& text, int keep) {
  if (std::string why; !MakePrivateDirs(folder, why)) throw Failure("cannot make the folder", folder);

  // The recording is written whole into a file of its own first and then
  // linked under its name, so a kept game is never half there, and a name
  // that is taken is never written over.
  std::string temp = folder + "/.keeping-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw Failure("cannot create", folder);
  auto fail = [&](const std::string& what, const std::string& path) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = err;
    return Failure(what, path);
  };
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw fail("cannot write", temp);
    }
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(fd) != 0) throw fail("cannot write", temp);
  // The file is the player's to read and to pass on; the folder keeps it private.
  ::fchmod(fd, 0644);

  const std::string base = KeptGameName(score, name, date);
  const std::string stem = base.substr(0, base.size() - std::strlen(kEnding));
  std::string path;
  for (int n = 1;; ++n) {
    path = folder + "/" + (n == 1 ? base : stem + "-" + std::to_string(n) + kEnding);
    if (::link(temp.c_str(), path.c_str()) == 0) break;
    if (errno != EEXIST || n >= 1000) throw fail("cannot link", path);
  }
  ::close(fd);
  ::unlink(temp.c_str());

  const std::vector<Kept> kept = ListKept(folder);
  for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < kept.size(); ++i) {
    ::unlink(kept[i].path.c_str());
  }
  return path;
}

std::vector<std::string> KeptGames(const std::string& folder) {
  std::vector<std::string> paths;
  for (const Kept& k : ListKept(folder)) paths.push_back(k.path);
  return paths;
}

std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char buf[64];
  return std::string(buf, std::strftime(buf, sizeof buf, format, &local));
}

std::string Today() { return LocalTime("%Y-%m-%d"); }

void GameKeeper::Observe(const TForm1& form) {
  if (form.Closed()) return;
  const bool title = form.Notebook1.PageIndex == 1;
  if (title_ && !title) recorder_.GameStarted();
  // The name box closes only when Enter has put the name into the table.
  if (name_entry_ && !form.NameEntry && !folder_.empty()) {
    try {
      KeepGame(folder_, form.Score, form.TypedName, Date(), recorder_.KeptGame());
    } catch (const std::exception& e) {
      if (OnFailure) OnFailure(e.what());
    }
  }
  title_ = title;
  name_entry_ = form.NameEntry;
}

}  // namespace qeb
