#include "hall/verify.h"

#include <openssl/evp.h>
#include <time.h>

#include <optional>

#include "app/form.h"
#include "hall/memory_platform.h"
#include "app/virtual_keys.h"
#include "render/cp1252.h"
#include "scores/score_file.h"
#include "replay/script.h"

namespace qeb::hall {
namespace {

using replay::Command;
using replay::CommandKind;

// The window's two timers run on one grid, 30 ms and 1 s, and a late timer
// fires once instead of catching up: a played game never has more than 34
// ticks of play between two of its seconds. More would keep the safety
// net, which counts down in seconds, up for longer than the game allows.
constexpr std::uint64_t kMaxLiveTicksPerSecond = 40;

double ThreadCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The play of one game, tick by tick: what each tick that changed anything
// left the ball, the paddle, the board and the random generator at. Two
// recordings of one play have the same digest whatever else they hold
// (comments, ticks that change nothing, keys that do nothing, another
// name), so one play enters the table once.
class PlayDigest {
 public:
  PlayDigest() : ctx_(EVP_MD_CTX_new()) { Restart(); }
  ~PlayDigest() { EVP_MD_CTX_free(ctx_); }
  PlayDigest(const PlayDigest&) = delete;
  PlayDigest& operator=(const PlayDigest&) = delete;

  void Restart() {
    EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr);
    last_.clear();
  }
  void Tick(const TForm1& f) {
    std::string now;
    for (const std::int64_t v : std::initializer_list<std::int64_t>{
             f.Board.Level, f.Board.Lives, f.Score, f.BallX, f.BallY, f.BallDirX, f.BallDirY, f.BallStep, f.PaddleX,
             f.PaddleSize, f.NetSeconds, f.BossActive, f.BossFrame, static_cast<std::uint32_t>(f.Random.Seed)}) {
      now.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // A tick that left all as it was (a ball held on a paddle at rest)
    // is no part of the play.
    if (now == last_) return;
    EVP_DigestUpdate(ctx_, now.data(), now.size());
    last_ = std::move(now);
  }
  // The digest so far, in hex; the play may go on.
  std::string Hex() const {
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    EVP_MD_CTX_copy_ex(copy, ctx_);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(copy, digest, &size);
    EVP_MD_CTX_free(copy);
    return ToHex(digest, size);
  }

 private:
  static std::string ToHex(const unsigned char* digest, unsigned int size) {
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (unsigned int i = 0; i < size; ++i) {
      s += hex[digest[i] >> 4];
      s += hex[digest[i] & 15];
    }
    return s;
  }
  EVP_MD_CTX* ctx_;
  std::string last_;
};

// The date of the desktop's first comment line ("..., recorded YYYY-MM-DD
// hh:mm:ss"), when it is a date.
std::string RecordedDate(std::string_view text) {
  const std::string_view first = text.substr(0, text.find('\n'));
  const std::size_t at = first.find(", recorded ");
  if (first.rfind("# ", 0) != 0 || at == std::string_view::npos) return "";
  const std::string_view d = first.substr(at + 11, 10);
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return "";
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (d[i] < '0' || d[i] > '9') return "";
  }
  const int month = (d[5] - '0') * 10 + (d[6] - '0'), day = (d[8] - '0') * 10 + (d[9] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return "";
  return std::string(d);
}

std::string Line(int n) { return "line " + std::to_string(n) + ": "; }

// What a key-down does in the armed hidden mode, or nullptr for a key that
// is no hidden command (the keys of play keep the mode armed, Space leaves
// it).
const char* HiddenCommand(const TForm1& f, std::uint16_t key) {
  if (f.CheatState != 2 || f.NameEntry) return nullptr;
  // Enter on the title page starts a game and then goes on as a key of it.
  if (f.Notebook1.PageIndex == kTitlePage && key != vkReturn) return nullptr;
  switch (key) {
    case vkRight: case vkLeft: case vkM: case vkSpace: case vkPause: return nullptr;
    case vkL: return "lives";
    case vkF1: case vkF2: case vkF3: return "paddle-class";
    default: return "board";
  }
}

class Run {
 public:
  Run(const replay::Script& script, const Limits& limits, Check& check)
      : script_(script), limits_(limits), check_(check), form_(platform_, script.start.seed.value_or(TRandom{}.Seed)) {
    title_ = form_.Notebook1.PageIndex == kTitlePage;
  }

  // False with the check's verdict set when the recording is refused.
  bool Play() {
    for (const Command& c : script_.commands) {
      if (form_.Closed()) break;
      if (!Step(c)) return false;
      if (ThreadCpuSeconds() - start_cpu_ > limits_.max_cpu_seconds) return OverCpu();
    }
    if (!form_.Closed()) form_.Close();
    return true;
  }

  bool Finish() {
    if (hidden_line_) {
      return Refuse(Verdict::NotAGame, Line(hidden_line_) + "the hidden mode's " + hidden_ +
                                           " command was used, so the game is not one to compare");
    }
    if (!named_) {
      return Refuse(Verdict::NotAGame, games_ == 0 ? "the recording holds no game"
                                                   : "the recording's last game ends without a name entered");
    }
    check_.verdict = Verdict::Accepted;
    check_.game.key = key_;
    return true;
  }

 private:
  bool Refuse(Verdict v, std::string reason) {
    check_.verdict = v;
    check_.reason = std::move(reason);
    return false;
  }
  bool OverCpu() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", limits_.max_cpu_seconds);
    return Refuse(Verdict::OverBudget, std::string("the replay took more than the ") + buf + " s of CPU a game may take");
  }

  // False once the game is known to be one the hall does not compare.
  bool KeyDown(const Command& c) {
    const auto key = static_cast<std::uint16_t>(c.number);
    if (const char* hidden = HiddenCommand(form_, key); hidden && !hidden_line_) {
      hidden_line_ = c.line;
      hidden_ = hidden;
      if (!limits_.whole_replay) return false;
    }
    form_.Dispatch([&] { form_.FormKeyDown(key); });
    Observe();
    return true;
  }
  void KeyUp(std::uint16_t key) {
    form_.Dispatch([&] { form_.FormKeyUp(key); });
    Observe();
  }
  void KeyPress(char ch) {
    const bool entering = form_.NameEntry;
    form_.Dispatch([&] { form_.FormKeyPress(ch); });
    // The name box closes only when Enter has put the name into the table.
    if (entering && !form_.NameEntry && !form_.Closed()) {
      named_ = true;
      key_ = play_.Hex();
      check_.game.name = Cp1252ToUtf8(form_.TypedName);
      check_.game.score = form_.Score;
      check_.game.boards = form_.Board.Level;
      check_.game.ticks = game_ticks_;
    }
    Observe();
  }

  bool Ticks(const Command& c) {
    for (std::uint32_t i = 0; i < c.number && !form_.Closed(); ++i) {
      const bool live = !form_.Timer1WouldIdle();
      form_.Dispatch([&] { form_.Timer1Timer(); });
      ++check_.timer_events;
      if (!title_) ++game_ticks_;
      if (live) play_.Tick(form_);
      if (live && ++live_since_second_ > kMaxLiveTicksPerSecond) {
        return Refuse(Verdict::NotAGame, Line(c.line) + "more than " + std::to_string(kMaxLiveTicksPerSecond) +
                                             " ticks of play without a second, which the game's timers never do");
      }
      Observe();
      if ((i & 1023) == 1023 && ThreadCpuSeconds() - start_cpu_ > limits_.max_cpu_seconds) return OverCpu();
    }
    return true;
  }
  bool Step(const Command& c) {
    switch (c.kind) {
      case CommandKind::Down: return KeyDown(c) || Finish();
      case CommandKind::Up: KeyUp(static_cast<std::uint16_t>(c.number)); break;
      case CommandKind::Key:
        if (!KeyDown(c)) return Finish();
        if (!form_.Closed()) KeyUp(static_cast<std::uint16_t>(c.number));
        break;
      case CommandKind::Char: KeyPress(static_cast<char>(c.number)); break;
      case CommandKind::Type:
        for (char ch : c.text) {
          if (form_.Closed()) break;
          KeyPress(ch);
        }
        break;
      case CommandKind::Tick: return Ticks(c);
      case CommandKind::Second:
        for (std::uint32_t i = 0; i < c.number && !form_.Closed(); ++i) {
          form_.Dispatch([&] { form_.Timer2Timer(); });
          ++check_.timer_events;
          live_since_second_ = 0;
          Observe();
          if ((i & 1023) == 1023 && ThreadCpuSeconds() - start_cpu_ > limits_.max_cpu_seconds) return OverCpu();
        }
        break;
      case CommandKind::Click: return Click(c);
      case CommandKind::Close: form_.Close(); break;
      case CommandKind::State:
      case CommandKind::WatchFromHere:
      case CommandKind::Seed:
      case CommandKind::ScoreFile:
      case CommandKind::Shot:  // refused before the run
        break;
    }
    return true;
  }

  bool Click(const Command& c) {
    // The window passes a click only to a label that shows on the title page.
    const TSensorLabel* labels[] = {&form_.SensorLabel1, &form_.SensorLabel2, &form_.SensorLabel3, &form_.SensorLabel4};
    const int n = static_cast<int>(c.label);
    if (form_.Notebook1.PageIndex != kTitlePage || !labels[n]->Visible) {
      return Refuse(Verdict::NotAGame, Line(c.line) + "a click on a label that is not on the screen");
    }
    switch (c.label) {
      case replay::LabelName::Start: form_.Dispatch([&] { form_.SensorLabel1Click(); }); break;
      case replay::LabelName::Scores: form_.Dispatch([&] { form_.SensorLabel2MouseDown(); }); break;
      case replay::LabelName::Web: form_.Dispatch([&] { form_.SensorLabel3Click(); }); break;
      case replay::LabelName::Mail: form_.Dispatch([&] { form_.SensorLabel4Click(); }); break;
    }
    Observe();
    return true;
  }

  void Observe() {
    if (form_.Closed()) return;
    const bool title = form_.Notebook1.PageIndex == kTitlePage;
    if (title_ && !title) {
      ++games_;
      named_ = false;
      game_ticks_ = 0;
      play_.Restart();
    }
    title_ = title;
  }

  const replay::Script& script_;
  const Limits& limits_;
  Check& check_;
  // The score file the player had goes in place before the form is made,
  // as the game found it: it decides whether a score makes the table. A
  // recording without a scorefile line starts with none.
  bool PrepareStart() {
    const replay::Start& start = script_.start;
    if (start.score_file == replay::Start::ScoreFile::Bytes) {
      static_cast<MemoryFiles&>(platform_.files()).files[std::string(MemoryPlatform::kDir) + "/" + kScoreFileName].assign(
          start.score_bytes.begin(), start.score_bytes.end());
    }
    return true;
  }

  MemoryPlatform platform_;
  bool prepared_ = PrepareStart();
  double start_cpu_ = ThreadCpuSeconds();
  TForm1 form_;
  bool title_ = true;
  int games_ = 0;
  bool named_ = false;
  std::uint64_t game_ticks_ = 0;
  std::uint64_t live_since_second_ = 0;
  int hidden_line_ = 0;
  std::string hidden_;
  PlayDigest play_;
  std::string key_;
};

}  // namespace

static Check Verify(std::string_view recording, const Limits& limits);

const char* VerdictWord(Verdict v) {
  switch (v) {
    case Verdict::Accepted: return "accepted";
    case Verdict::Malformed: return "malformed";
    case Verdict::TooLarge: return "too-large";
    case Verdict::OverBudget: return "over-budget";
    case Verdict::NotAGame: return "not-a-game";
  }
  return "malformed";
}

std::string PrintableLine(std::string_view text) {
  std::string s;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    char32_t cp = 0;
    if (!NextUtf8(text, i, cp)) {
      s += '?';
      i = at + 1;
    } else if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029) {
      s += '?';
    } else {
      s.append(text.substr(at, i - at));
    }
  }
  return s;
}

Check VerifyRecording(std::string_view recording, const Limits& limits) {
  Check check = Verify(recording, limits);
  check.reason = PrintableLine(check.reason);
  return check;
}

static Check Verify(std::string_view recording, const Limits& limits) {
  Check check;
  const double cpu0 = ThreadCpuSeconds();
  auto refuse = [&](Verdict v, std::string reason) {
    check.verdict = v;
    check.reason = std::move(reason);
    check.cpu_seconds = ThreadCpuSeconds() - cpu0;
    return check;
  };
  if (recording.size() > limits.max_bytes) {
    return refuse(Verdict::TooLarge, "the recording has " + std::to_string(recording.size()) + " bytes, more than the " +
                                         std::to_string(limits.max_bytes) + " a game may have");
  }
  const replay::Script script = replay::ParseScript(recording);
  if (!script.errors.empty()) return refuse(Verdict::Malformed, Line(script.errors[0].line) + script.errors[0].reason);

  std::uint64_t events = 0;
  for (const Command& c : script.commands) {
    if (c.kind == CommandKind::Shot) return refuse(Verdict::Malformed, Line(c.line) + "a recording holds no shots");
    if (c.kind == CommandKind::Tick || c.kind == CommandKind::Second) events += c.number;
  }
  if (events > limits.max_ticks) {
    return refuse(Verdict::OverBudget, "the recording asks for " + std::to_string(events) + " timer events, more than the " +
                                           std::to_string(limits.max_ticks) + " a game may take");
  }
  const std::uint32_t seed = TRandom{}.Seed;
  if (script.start.seed && *script.start.seed != seed) {
    return refuse(Verdict::NotAGame, "the recording starts from seed " + std::to_string(*script.start.seed) +
                                         ", and the game always starts from " + std::to_string(seed));
  }

  {
    Run run(script, limits, check);
    if (run.Play()) run.Finish();
  }
  check.cpu_seconds = ThreadCpuSeconds() - cpu0;
  if (check.verdict == Verdict::Accepted) check.game.date = RecordedDate(recording);
  return check;
}

}  // namespace qeb::hall
