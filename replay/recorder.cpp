#include "replay/recorder.h"

#include <fcntl.h>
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
    const auto b = static_cast<unsigned char>(ch);
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace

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
void Recorder::Click(RecordedLabel label) { Line(std::string("click ") + LabelWord(label)); }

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

bool Recorder::StreamTo(const std::string& path, std::string& error) {
  CloseFile();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "Cannot record to " + path + ": " + std::strerror(errno);
    return false;
  }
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
