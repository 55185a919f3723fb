#include "replay/kept_games.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>

#include "app/form.h"
#include "platform/posix/data_folder.h"
#include "platform/posix/posix_files.h"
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

constexpr const char* kKeepingPrefix = ".keeping-";
constexpr char kTempChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempLength = 6;

struct Kept {
  std::string name;  // in the folder
  long long score = 0;
  std::string safe_name;  // the player's name as KeptGameName wrote it
  timespec kept{};
};

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// YYYY-MM-DD.
bool IsDate(std::string_view s) {
  return s.size() == 10 && Digits(s.substr(0, 4)) && s[4] == '-' && Digits(s.substr(5, 2)) && s[7] == '-' &&
         Digits(s.substr(8, 2));
}

// A name as SafeName leaves it: its letters, digits, "-" and "_", and the
// UTF-8 of the accented letters.
bool IsSafeName(std::string_view s) {
  if (s.empty() || s.size() > kNameBytes) return false;
  return std::all_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '_';
  });
}

// The score with at least six digits, as the status panel writes it, so
// that a listing of the folder sorts the kept games by score.
std::string PaddedScore(std::int32_t score) {
  std::string digits = std::to_string(score);
  if (score >= 0 && digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return digits;
}

// A file name that KeptGameName makes (SCORE-NAME-DATE.replay, or with -N
// before the ending); false for any other, which is not the game's to
// touch.
bool ParseKeptName(const std::string& file, Kept& out) {
  std::string_view s = file;
  const std::size_t ending = std::strlen(kEnding);
  if (s.size() <= ending || !s.ends_with(kEnding)) return false;
  s.remove_suffix(ending);
  const std::size_t dash = s.find('-');
  if (dash == std::string_view::npos || !Digits(s.substr(0, dash)) || dash > 10) return false;
  long long score = 0;
  for (char c : s.substr(0, dash)) score = score * 10 + (c - '0');
  if (score > std::numeric_limits<std::int32_t>::max()) return false;
  // The score as KeptGameName writes it (six digits at least), or as the
  // game wrote it before it padded scores, whose kept games stay its own.
  const std::string plain = std::to_string(score);
  if (s.substr(0, dash) != plain && s.substr(0, dash) != PaddedScore(static_cast<std::int32_t>(score))) return false;
  std::string_view rest = s.substr(dash + 1);
  // The date ends the name, unless a number after it tells apart two
  // games of one name.
  if (!(rest.size() > 11 && IsDate(rest.substr(rest.size() - 10)) && rest[rest.size() - 11] == '-')) {
    const std::size_t last = rest.rfind('-');
    if (last == std::string_view::npos || !Digits(rest.substr(last + 1)) || rest.size() - last > 5 ||
        rest[last + 1] == '0') {
      return false;
    }
    rest = rest.substr(0, last);
    if (!(rest.size() > 11 && IsDate(rest.substr(rest.size() - 10)) && rest[rest.size() - 11] == '-')) return false;
  }
  const std::string_view safe = rest.substr(0, rest.size() - 11);
  if (!IsSafeName(safe)) return false;
  out.name = file;
  out.score = score;
  out.safe_name = std::string(safe);
  return true;
}

// The kept games of the open folder: plain files of the user's with names
// the game makes; best first, and of equal scores the one kept earlier.
std::vector<Kept> ListKept(int folder) {
  std::vector<Kept> kept;
  DIR* dir = ::fdopendir(::dup(folder));
  if (!dir) return kept;
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(dir)) {
    Kept k;
    if (!ParseKeptName(e->d_name, k)) continue;
    struct stat st {};
    if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) {
      continue;
    }
    k.kept = st.st_mtim;
    kept.push_back(std::move(k));
  }
  ::closedir(dir);
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.kept.tv_sec != b.kept.tv_sec) return a.kept.tv_sec < b.kept.tv_sec;
    if (a.kept.tv_nsec != b.kept.tv_nsec) return a.kept.tv_nsec < b.kept.tv_nsec;
    return a.name < b.name;
  });
  return kept;
}

// The folder of the kept games, made when missing, open: only when it is
// a real folder of the user's in a real folder of the user's, so that no
// link leads the keeping and the pruning into some other folder. -1 with
// the message in why.
int OpenKeptFolder(const std::string& folder, bool make, std::string& why) {
  const std::string::size_type slash = folder.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  if (make && !MakePrivateDirs(parent, why)) {
    why = Failure("cannot make the folder", folder).what();
    return -1;
  }
  std::string how;
  const int above = OpenOwnFolder(AT_FDCWD, parent, how);
  if (above < 0) {
    why = "Cannot keep the game as " + folder + ": " + parent + " " + (how.empty() ? std::strerror(errno) : how);
    return -1;
  }
  if (make && ::mkdirat(above, name.c_str(), 0700) != 0 && errno != EEXIST) {
    why = Failure("cannot make the folder", folder).what();
    ::close(above);
    return -1;
  }
  const int fd = OpenOwnFolder(above, name, how);
  const int err = errno;
  ::close(above);
  if (fd < 0) {
    errno = err;
    why = how.empty() ? Failure("cannot open the folder", folder).what()
                      : "Cannot keep the game as " + folder + ": it " + how;
  }
  return fd;
}

// Which of the kept games stand for the table's entries: the game just
// kept for its own entry, and for every other entry the earliest kept file
// of its score and name. The rest are games of players no longer in the
// table (or of an earlier table), and go.
std::vector<std::string> Unclaimed(const std::vector<Kept>& kept, const std::string& just_kept,
                                   const std::vector<TableEntry>& table) {
  std::vector<bool> claimed(kept.size(), false);
  std::vector<bool> served(table.size(), false);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].name != just_kept) continue;
    claimed[i] = true;
    for (std::size_t t = 0; t < table.size(); ++t) {
      if (!served[t] && table[t].score == kept[i].score && SafeName(table[t].name) == kept[i].safe_name) {
        served[t] = true;
        break;
      }
    }
  }
  for (std::size_t t = 0; t < table.size(); ++t) {
    if (served[t]) continue;
    const std::string safe = SafeName(table[t].name);
    // The list runs from the earliest kept of equal scores, as the table
    // does; of two equal entries the later is the one that drops out.
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (claimed[i] || kept[i].score != table[t].score || kept[i].safe_name != safe) continue;
      claimed[i] = true;
      break;
    }
  }
  std::vector<std::string> gone;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!claimed[i]) gone.push_back(kept[i].name);
  }
  return gone;
}

std::string TempName() {
  static std::mt19937_64 rng{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::string s = kKeepingPrefix;
  for (std::size_t i = 0; i < kTempLength; ++i) s += kTempChars[rng() % (sizeof kTempChars - 1)];
  return s;
}

bool IsKeepingLeftover(const std::string& name) {
  return name.size() == std::strlen(kKeepingPrefix) + kTempLength && name.starts_with(kKeepingPrefix) &&
         std::all_of(name.end() - kTempLength, name.end(), [](char c) { return c && std::strchr(kTempChars, c); });
}

// The errors of a link() that the file system cannot make at all, rather
// than one it refused for this name.
bool NoHardLinks(int err) {
  return err == EPERM || err == EMLINK || err == ENOSYS || err == EOPNOTSUPP || err == EXDEV;
}

}  // namespace

std::string KeptGameName(std::int32_t score, const std::string& name, const std::string& date) {
  return PaddedScore(score) + "-" + SafeName(name) + "-" + date + kEnding;
}

std::string KeepGame(const std::string& folder, std::int32_t score, const std::string& name,
                     const std::string& date, const std::string& text, const std::vector<TableEntry>& table) {
  std::string why;
  const int dir = OpenKeptFolder(folder, true, why);
  if (dir < 0) throw std::runtime_error(why);

  // The recording is written whole into a file of its own first and then
  // linked under its name, so a kept game is never half there, and a name
  // that is taken is never written over.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempName();
    fd = ::openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    ::close(dir);
    errno = err;
    throw Failure("cannot create", folder);
  }
  auto fail = [&](const std::string& what, const std::string& path) {
    const int err = errno;
    ::close(fd);
    ::unlinkat(dir, temp.c_str(), 0);
    ::close(dir);
    errno = err;
    return Failure(what, path);
  };
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw fail("cannot write", folder + "/" + temp);
    }
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(fd) != 0) throw fail("cannot write", folder + "/" + temp);
  // The file is the player's to read and to pass on; the folder keeps it private.
  ::fchmod(fd, 0644);

  const std::string base = KeptGameName(score, name, date);
  const std::string stem = base.substr(0, base.size() - std::strlen(kEnding));
  std::string file;
  for (int n = 1;; ++n) {
    file = n == 1 ? base : stem + "-" + std::to_string(n) + kEnding;
    if (::linkat(dir, temp.c_str(), dir, file.c_str(), 0) == 0) break;
    if (errno == EEXIST && n < 1000) continue;
    if (!NoHardLinks(errno)) throw fail("cannot link", folder + "/" + file);
    // A file system without hard links (FAT, the browser's memory): the
    // name is taken with a new empty file, which the whole one replaces.
    const int reserved = ::openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (reserved < 0) {
      if (errno == EEXIST && n < 1000) continue;
      throw fail("cannot create", folder + "/" + file);
    }
    ::close(reserved);
    if (::renameat(dir, temp.c_str(), dir, file.c_str()) != 0) {
      const int err = errno;
      ::unlinkat(dir, file.c_str(), 0);
      errno = err;
      throw fail("cannot rename", folder + "/" + file);
    }
    break;
  }
  ::close(fd);
  ::unlinkat(dir, temp.c_str(), 0);

  for (const std::string& gone : Unclaimed(ListKept(dir), file, table)) ::unlinkat(dir, gone.c_str(), 0);
  ::close(dir);
  return folder + "/" + file;
}

std::vector<std::string> KeptGames(const std::string& folder) {
  std::vector<std::string> paths;
  std::string why;
  const int dir = OpenKeptFolder(folder, false, why);
  if (dir < 0) return paths;
  for (const Kept& k : ListKept(dir)) paths.push_back(folder + "/" + k.name);
  ::close(dir);
  return paths;
}

void RemoveKeepingLeftovers(const std::string& folder) {
  std::string why;
  const int dir = OpenKeptFolder(folder, false, why);
  if (dir < 0) return;
  if (DIR* d = ::fdopendir(::dup(dir))) {
    const uid_t me = ::geteuid();
    while (const dirent* e = ::readdir(d)) {
      struct stat st {};
      if (IsKeepingLeftover(e->d_name) && ::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode) && st.st_uid == me) {
        ::unlinkat(dir, e->d_name, 0);
      }
    }
    ::closedir(d);
  }
  ::close(dir);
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
  const bool title = IsTitlePage(form);
  if (title_ && !title) recorder_.GameStarted();
  // The name box closes only when Enter has put the name into the table.
  if (name_entry_ && !form.NameEntry && !folder_.empty()) {
    try {
      std::vector<TableEntry> table;
      for (int i = 1; i <= form.ScoreCount && i <= kScoreSlots; ++i) {
        table.push_back({form.ScoreValues[i], form.ScoreNames[i]});
      }
      KeepGame(folder_, form.Score, form.TypedName, Date(), recorder_.KeptGame(), table);
      if (OnKept) OnKept();
    } catch (const std::exception& e) {
      if (OnFailure) OnFailure(e.what());
    }
  }
  title_ = title;
  name_entry_ = form.NameEntry;
}

}  // namespace qeb
