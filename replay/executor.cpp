#include "replay/executor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "app/form.h"
#include "render/cp1252.h"
#include "render/png.h"
#include "render/window.h"

namespace qeb::replay {
namespace {

const char* Bool(bool b) { return b ? "true" : "false"; }

// Builds one JSON object in key order, without blanks.
class JsonObject {
 public:
  JsonObject& Key(const char* name) {
    s_ += first_ ? "{\"" : ",\"";
    first_ = false;
    s_ += name;
    s_ += "\":";
    return *this;
  }
  JsonObject& Raw(const std::string& v) {
    s_ += v;
    return *this;
  }
  template <class Int>
  JsonObject& Num(const char* name, Int v) {
    return Key(name).Raw(std::to_string(v));
  }
  JsonObject& Flag(const char* name, bool v) { return Key(name).Raw(Bool(v)); }
  JsonObject& Text(const char* name, const std::string& cp1252) {
    return Key(name).Raw(JsonString(Cp1252ToUtf8(cp1252)));
  }
  std::string Done() {
    s_ += first_ ? "{}" : "}";
    return std::move(s_);
  }

 private:
  std::string s_;
  bool first_ = true;
};

// Elements first..last of an array (slot numbering kept by the caller).
template <class Array, class Format>
std::string JsonArray(const Array& a, std::size_t first, std::size_t last, Format format) {
  std::string s = "[";
  for (std::size_t i = first; i <= last; ++i) {
    if (i != first) s += ',';
    s += format(a[i]);
  }
  return s + "]";
}

std::string Int(int v) { return std::to_string(v); }

}  // namespace

std::string JsonString(const std::string& utf8) {
  std::string s = "\"";
  for (char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\b': s += "\\b"; break;
      case '\f': s += "\\f"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          s += buf;
        } else {
          s += ch;
        }
    }
  }
  return s + "\"";
}

std::string StateJson(const TForm1& f) {
  JsonObject o;
  o.Num("Page", f.Notebook1.PageIndex);
  o.Num("Level", f.Board.Level).Num("Lives", f.Board.Lives);
  o.Key("Cells").Raw(JsonArray(f.Board.Cells, 0, f.Board.Cells.size() - 1, [](std::uint8_t v) { return Int(v); }));
  o.Num("BallX", f.BallX).Num("BallY", f.BallY);
  o.Num("BallDirX", f.BallDirX).Num("BallDirY", f.BallDirY).Num("BallStep", f.BallStep);
  o.Num("PrevBallX", f.PrevBallX).Num("PrevBallY", f.PrevBallY);
  o.Num("PaddleX", f.PaddleX).Num("PaddleMove", f.PaddleMove);
  o.Num("PaddleStep", f.PaddleStep).Num("PaddleSize", f.PaddleSize);
  o.Num("PaddleWidth", f.Paddle.Width).Num("PaddleSpriteX", f.Paddle.SpriteX);
  o.Flag("AutoMove", f.AutoMove).Flag("Waiting", f.Waiting);
  o.Flag("BallHeld", f.BallHeld).Flag("NameEntry", f.NameEntry);
  o.Key("Capsules").Raw(JsonArray(f.Capsules, 1, kCapsuleSlots, [](const TCapsule& c) {
    return JsonObject()
        .Num("Column", c.Column)
        .Num("Y", c.Y)
        .Num("Kind", c.Kind)
        .Flag("Active", c.Active)
        .Done();
  }));
  o.Num("Score", f.Score).Num("NetSeconds", f.NetSeconds).Num("FlashTicks", f.FlashTicks);
  o.Flag("BossActive", f.BossActive).Num("BossFrame", f.BossFrame);
  o.Flag("BossPending", f.BossPending).Flag("AdvancePending", f.AdvancePending);
  o.Num("NextLevelDelay", f.NextLevelDelay).Num("RedrawColumn", f.RedrawColumn);
  o.Num("EmblemX", f.EmblemX).Num("EmblemY", f.EmblemY).Num("CheatState", f.CheatState);
  o.Flag("SoundOn", f.SoundOn).Flag("ShowScores", f.ShowScores);
  o.Num("ScoreCount", f.ScoreCount);
  o.Key("ScoreNames").Raw(JsonArray(f.ScoreNames, 1, kScoreSlots, [](const std::string& n) {
    return JsonString(Cp1252ToUtf8(n));
  }));
  o.Key("ScoreValues").Raw(JsonArray(f.ScoreValues, 1, kScoreSlots, [](std::int32_t v) { return std::to_string(v); }));
  o.Key("ScoreLevels").Raw(JsonArray(f.ScoreLevels, 1, kScoreSlots, [](std::uint8_t v) { return Int(v); }));
  o.Text("TypedName", f.TypedName);
  o.Num("StoredWord", static_cast<std::uint32_t>(f.StoredWord));
  o.Num("Seed", static_cast<std::uint32_t>(f.Random.Seed));
  o.Text("Caption", f.Caption);
  o.Text("ScoresLabel", f.SensorLabel2.Caption);
  o.Flag("AddressLabelsVisible", f.SensorLabel3.Visible && f.SensorLabel4.Visible);
  return o.Done();
}

Executor::Executor(TForm1& form, std::ostream& out, std::ostream& err) : form_(form), out_(out), err_(err) {}

bool Executor::Run(const Command& c) {
  TForm1& f = form_;
  if (f.Closed()) return false;
  const auto code = static_cast<std::uint16_t>(c.number);
  switch (c.kind) {
    case CommandKind::Down:
      f.Dispatch([&] { f.FormKeyDown(code); });
      break;
    case CommandKind::Up:
      f.Dispatch([&] { f.FormKeyUp(code); });
      break;
    case CommandKind::Key:
      f.Dispatch([&] { f.FormKeyDown(code); });
      f.Dispatch([&] { f.FormKeyUp(code); });
      break;
    case CommandKind::Char:
      f.Dispatch([&] { f.FormKeyPress(static_cast<char>(c.number)); });
      break;
    case CommandKind::Type:
      for (char ch : c.text) {
        if (f.Closed()) break;
        f.Dispatch([&] { f.FormKeyPress(ch); });
      }
      break;
    case CommandKind::Tick:
      for (std::uint32_t i = 0; i < c.number && !f.Closed(); ++i) {
        // Only a handler changes what a tick would do, so once one would
        // change nothing, none of the rest of the count will: an idle
        // stretch of any length costs nothing. (A watcher of every tick
        // sees them all.)
        if (!AfterTick && f.Timer1WouldIdle()) break;
        f.Dispatch([&] { f.Timer1Timer(); });
        if (AfterTick) AfterTick();
      }
      break;
    case CommandKind::Second:
      for (std::uint32_t i = 0; i < c.number && !f.Closed() && !f.Timer2WouldIdle(); ++i) {
        f.Dispatch([&] { f.Timer2Timer(); });
      }
      break;
    case CommandKind::Click:
      switch (c.label) {
        case LabelName::Start: f.Dispatch([&] { f.SensorLabel1Click(); }); break;
        case LabelName::Scores: f.Dispatch([&] { f.SensorLabel2MouseDown(); }); break;
        case LabelName::Web: f.Dispatch([&] { f.SensorLabel3Click(); }); break;
        case LabelName::Mail: f.Dispatch([&] { f.SensorLabel4Click(); }); break;
      }
      break;
    case CommandKind::State:
      out_ << "state " << StateJson(f) << '\n' << std::flush;
      break;
    case CommandKind::Shot:
      Shot(c);
      break;
    case CommandKind::Close:
      f.Close();
      break;
    case CommandKind::Seed:
    case CommandKind::ScoreFile:
    case CommandKind::WatchFromHere:
      // The start is set up before the form exists; a mark for the watching
      // is nothing to the game.
      break;
  }
  return !f.Closed();
}

namespace {

// A script may come from anywhere (a recording passed on), so the file a
// shot names is made inside the shots folder only, and never through a
// link: a script cannot turn a file elsewhere into a picture. The file,
// open for writing and emptied; throws with the reason.
int OpenShotFile(const std::string& folder, const std::string& path) {
  auto why = [](const std::string& text) { return std::runtime_error(text); };
  if (path.starts_with("/")) throw why("it is outside the shots folder");
  std::vector<std::string> parts;
  for (std::size_t from = 0; from <= path.size();) {
    const std::size_t to = std::min(path.find('/', from), path.size());
    const std::string part = path.substr(from, to - from);
    if (part == "..") throw why("it leaves the shots folder");
    if (!part.empty() && part != ".") parts.push_back(part);
    from = to + 1;
  }
  if (parts.empty()) throw why("it names no file");
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw why(folder + ": " + std::strerror(errno));
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    struct stat st {};
    const bool link = next < 0 && ::fstatat(dir, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    ::close(dir);
    if (next < 0) throw why(parts[i] + ": " + (link ? "a symbolic link" : std::strerror(err)));
    dir = next;
  }
  const int fd = ::openat(dir, parts.back().c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  const int err = errno;
  ::close(dir);
  if (fd < 0) throw why(err == ELOOP ? "it is a symbolic link" : std::strerror(err));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    throw why("it is not a plain file");
  }
  return fd;
}

void WriteShot(const Bitmap& picture, const std::string& folder, const std::string& path) {
  const std::vector<unsigned char> bytes = EncodePng(picture);
  const int fd = OpenShotFile(folder, path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int err = errno;
      ::close(fd);
      throw std::runtime_error(std::strerror(err));
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) throw std::runtime_error(std::strerror(errno));
}

}  // namespace

void Executor::Shot(const Command& c) {
  try {
    switch (c.image) {
      case ImageName::Pad: WriteShot(form_.Pad.Picture, ShotsFolder, c.text); break;
      case ImageName::Ind: WriteShot(form_.Ind.Picture, ShotsFolder, c.text); break;
      case ImageName::Zzas: WriteShot(form_.Zzas.Picture, ShotsFolder, c.text); break;
      case ImageName::Window: {
        Bitmap client;
        ComposeClientArea(form_, client);
        WriteShot(client, ShotsFolder, c.text);
        break;
      }
    }
  } catch (const std::exception& e) {
    // Not the game's failure, so not a message box: the driver reports it
    // itself and ends with a failing status.
    ++shot_failures;
    err_ << "line " << c.line << ": cannot write " << Printable(c.text) << ": " << Printable(e.what()) << '\n';
  }
}

}  // namespace qeb::replay
