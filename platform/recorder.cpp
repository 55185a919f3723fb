/*
 * Writes a run of the game down as a text script, one entry per line, and can stream that script
 * to a file. FindStart gathers the seed and the score file's bytes, and the constructor turns them
 * into the script's head. Events are then appended to text_ through Line, except that ticks are
 * only counted in pending_ticks_ until a line or a reader needs them. Flush hands the part of
 * text_ past flushed_ to the open file, while text_ stays whole in memory for Text and KeptGame.
 */
#include "platform/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "scores/score_file.h"

namespace qeb {
namespace {

// The most one tick line may count; a longer stretch takes more lines.
constexpr std::uint64_t kMaxTicksPerLine = 1'000'000'000;

const char* LabelWord(RecordedLabel label) {
  switch (label) {
    case RecordedLabel::Start: return "START";
    case RecordedLabel::Scores: return "SCORES";
    case RecordedLabel::Web: return "WEB";
    case RecordedLabel::Mail: return "MAIL";
  }
  return "START";
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // A negative char would give a negative index into digits; as unsigned, 0xE9 splits into 14
    // and 9 and comes out as "e9".
    const auto b = static_cast<unsigned char>(ch);
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace

RunStart FindStart(const std::string& win_dir, std::uint32_t seed) {
  RunStart start;
  start.seed = seed;
  const std::string path = win_dir + "/" + kScoreFileName;
  // The game opens its score file for reading and writing, never through a
  // link and only when it is a plain file; anything else is no file to it.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    struct stat st {};
    // Only a plain file that is there but would not open earns a note; a missing file, a link or a
    // folder counts as no score file and stays silent.
    if (errno != ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      start.note = std::string("the score file there could not be opened (") + std::strerror(errno) +
                   "), so the game started without it";
    }
    return start;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return start;
  }
  std::string bytes;
  char buf[4096];
  // The last chunk may run past the limit, hence the cut after the loop. A read error other than
  // EINTR ends the loop as the end of the file does, keeping what was read.
  while (bytes.size() < kScoreFileReadLimit) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // What lies past the limit is never read by the game.
  if (bytes.size() > kScoreFileReadLimit) bytes.resize(kScoreFileReadLimit);
  // Set even when no byte was read: that is how the constructor tells "empty" from "none".
  start.score_file = std::move(bytes);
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
  // The ticks counted so far came before this line's event, so they must be written first to keep
  // the order.
  PutPendingTicks();
  text_ += line;
  text_ += '\n';
}

void Recorder::PutPendingTicks() {
  while (pending_ticks_ > 0) {
    // 2,500,000,000 pending ticks become two lines of 1000000000 and one of 500000000.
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
void Recorder::Click(RecordedLabel label) { Line(std::string("click ") + LabelWord(label)); }

void Recorder::GameStarted() {
  Line("# game " + std::to_string(++games_) + " begins with the line above");
  // An offset into text_ stays valid because text_ only grows at its end.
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
  // The marker goes into the copy alone, so the running script never contains it; with no game
  // begun there is no marker.
  if (game_start_ != std::string::npos) kept.insert(game_start_, "watch-from-here\n");
  return kept + "state\n";
}

bool Recorder::StreamTo(const std::string& path, std::string& error) {
  CloseFile();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "Cannot record to " + path + ": " + std::strerror(errno);
    return false;
  }
  fd_ = fd;
  path_ = path;
  // Counting from 0 sends everything recorded before the file was opened, the head included.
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
      // Built before CloseFile, whose close may change errno. With the file closed, later flushes
      // return at once, so the failure is reported once and recording goes on in memory.
      const std::string why = "Cannot record to " + path_ + ": " + std::strerror(errno);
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
