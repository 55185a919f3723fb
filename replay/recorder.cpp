#include "replay/recorder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "scores/score_file.h"

namespace qeb {
namespace {

// The most one tick line may count; a longer stretch takes more lines.
constexpr std::uint64_t kMaxTicksPerLine = 1'000'000'000;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::string CannotRecord(const std::string& path, const std::string& why) {
  return "Cannot record to " + path + ": " + why;
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string s = real;
  ::free(real);
  return s;
}

// Where path ends up with every link on the way resolved: the thing itself
// when it is there, else its folder and its name; empty when even the
// folder is not there.
std::string Resolved(const std::string& path) {
  if (std::string real = RealPath(path); !real.empty()) return real;
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string real = RealPath(folder);
  if (real.empty()) return {};
  return (real == "/" ? "" : real) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

bool Inside(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  const std::string real_folder = RealPath(folder);
  const std::string real = Resolved(path);
  if (real_folder.empty() || real.empty()) return false;
  return real == real_folder || real.starts_with(real_folder == "/" ? "/" : real_folder + "/");
}

// How a recording reaches what its path names.
enum class Target {
  New,      // nothing is there: a file of its own is made
  Stream,   // a pipe or a device, written as it is
  Replace,  // a plain file, replaced by a new one under its name
};

// The score file, the kept games and the sound file live in the data folder,
// and a recording written over one of them would destroy it; a plain file
// elsewhere may be the player's own, and is written over only when asked.
bool LookAtTarget(const std::string& path, bool replace, const std::string& keep_out, Target& target,
                  std::string& error) {
  if (Inside(path, keep_out)) {
    error = CannotRecord(path, "it is in the game's data folder " + keep_out + ", whose files only the game writes");
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      error = CannotRecord(path, std::strerror(errno));
      return false;
    }
    target = Target::New;
    return true;
  }
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
    target = Target::Stream;
  } else if (S_ISDIR(st.st_mode)) {
    error = CannotRecord(path, std::strerror(EISDIR));
    return false;
  } else if (!S_ISREG(st.st_mode)) {
    error = CannotRecord(path, "it is not a file, a pipe or a device");
    return false;
  } else if (!replace) {
    error = CannotRecord(path, "a file of that name is there already (--replace writes over it)");
    return false;
  } else {
    target = Target::Replace;
  }
  return true;
}

// A new file under the old one's name: the old file's bytes are not
// emptied in place, so a second name of the same file (a hard link) keeps
// them.
int ReplaceFile(const std::string& path, std::string& error) {
  const std::string real = RealPath(path);
  struct stat st {};
  if (real.empty() || ::stat(real.c_str(), &st) != 0) {
    error = CannotRecord(path, std::strerror(errno));
    return -1;
  }
  std::string temp = real + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = CannotRecord(path, std::strerror(errno));
    return -1;
  }
  ::fchmod(fd, st.st_mode & 0777);
  if (::rename(temp.c_str(), real.c_str()) != 0) {
    error = CannotRecord(path, std::strerror(errno));
    ::close(fd);
    ::unlink(temp.c_str());
    return -1;
  }
  return fd;
}

// A pipe is opened without waiting for its reader: one that nobody reads
// fails at once instead of holding the game before its window. The
// writes then wait as a pipe's writes do.
int OpenStream(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error = CannotRecord(path, std::strerror(err));
    if (err == ENXIO) error += " (nobody reads from it)";
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

bool CanRecordTo(const std::string& path, bool replace, const std::string& keep_out, std::string& error) {
  Target target{};
  return LookAtTarget(path, replace, keep_out, target, error);
}

RunStart FindStart(Files& files, const std::string& win_dir, std::uint32_t seed) {
  RunStart start;
  start.seed = seed;
  const FileRead file = files.Read(win_dir + "/" + kScoreFileName, FileAccess::ReadWrite, kScoreFileReadLimit);
  switch (file.result) {
    case FileRead::Result::Read: start.score_file = std::string(file.bytes.begin(), file.bytes.end()); break;
    case FileRead::Result::Absent: break;
    case FileRead::Result::Refused:
    case FileRead::Result::Failed:
      // The game meets the same file and starts without its table; a
      // replay, which finds no file, then saves where the game could not.
      start.note = "the score file there could not be read (" + file.error + "), so the game started without it";
      break;
  }
  return start;
}

Recorder::Recorder(const RunStart& start, const std::string& comment) {
  Line("# " + comment);
  if (!start.note.empty()) Line("# " + start.note);
  Line("seed " + std::to_string(start.seed));
  if (!start.score_file) {
    Line("scorefile none");
  } else if (start.score_file->empty()) {
    Line("scorefile empty");
  } else {
    Line("scorefile " + Hex(*start.score_file));
  }
}

Recorder::~Recorder() { CloseFile(); }

void Recorder::Line(const std::string& line) {
  PutPendingTicks();
  text_ += line;
  text_ += '\n';
}

void Recorder::PutPendingTicks() {
  while (pending_ticks_ > 0) {
    const std::uint64_t n = std::min(pending_ticks_, kMaxTicksPerLine);
    pending_ticks_ -= n;
    text_ += n == 1 ? std::string("tick") : "tick " + std::to_string(n);
    text_ += '\n';
  }
}

void Recorder::KeyDown(std::uint16_t vk) { Line("down " + std::to_string(vk)); }
void Recorder::KeyUp(std::uint16_t vk) { Line("up " + std::to_string(vk)); }
void Recorder::Char(char c) { Line("char " + std::to_string(static_cast<unsigned char>(c))); }
void Recorder::Ticks(std::uint64_t n) { pending_ticks_ += n; }
void Recorder::Second() { Line("second"); }
void Recorder::Click(replay::LabelName label) { Line(std::string("click ") + replay::LabelWord(label)); }

void Recorder::GameStarted() {
  Line("# game " + std::to_string(++games_) + " begins with the line above");
  game_start_ = text_.size();
}

void Recorder::Closing() {
  Line("state");
  Line("close");
  Flush();
}

std::string Recorder::Text() {
  PutPendingTicks();
  return text_;
}

std::string Recorder::KeptGame() {
  PutPendingTicks();
  std::string kept = text_;
  if (game_start_ != std::string::npos) kept.insert(game_start_, "watch-from-here\n");
  return kept + "state\n";
}

bool Recorder::StreamTo(const std::string& path, std::string& error, bool replace, const std::string& keep_out) {
  CloseFile();
  Target target{};
  if (!LookAtTarget(path, replace, keep_out, target, error)) return false;
  int fd = -1;
  switch (target) {
    case Target::New:
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
      if (fd < 0) error = CannotRecord(path, std::strerror(errno));
      break;
    case Target::Stream: fd = OpenStream(path, error); break;
    case Target::Replace: fd = ReplaceFile(path, error); break;
  }
  if (fd < 0) return false;
  fd_ = fd;
  path_ = path;
  flushed_ = 0;
  Flush();
  return true;
}

void Recorder::Flush() {
  if (fd_ < 0) return;
  // Only whole lines are handed to the file, so a recording cut off between
  // two flushes still reads as a script; the ticks still being counted wait
  // for the line after them.
  while (flushed_ < text_.size()) {
    const ssize_t put = ::write(fd_, text_.data() + flushed_, text_.size() - flushed_);
    if (put < 0) {
      if (errno == EINTR) continue;
      const std::string why = "Cannot record to " + path_ + ": " + std::strerror(errno);
      // A write that stopped part of the way (a full disk) leaves a line
      // cut in two, which no script reader takes; the file goes back to
      // its last whole line, so that it plays to there.
      const std::size_t whole = flushed_ == 0 ? 0 : text_.rfind('\n', flushed_ - 1) + 1;
      struct stat st {};
      if (whole < flushed_ && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
        if (::ftruncate(fd_, static_cast<off_t>(whole)) != 0) {
          // Nothing more can be done for the file; the message says it failed.
        }
      }
      CloseFile();
      if (OnFailure) OnFailure(why);
      return;
    }
    flushed_ += static_cast<std::size_t>(put);
  }
}

void Recorder::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace qeb
