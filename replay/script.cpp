#include "replay/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "render/cp1252.h"

namespace qeb::replay {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word of s (s starts on a non-blank or is empty).
std::string_view NextWord(std::string_view& s) {
  std::size_t i = 0;
  while (i < s.size() && !IsBlank(s[i])) ++i;
  std::string_view word = s.substr(0, i);
  s = SkipBlanks(s.substr(i));
  return word;
}

// Words of a line in an error message: at most kMaxQuoted characters of
// them, and "..." where they were cut, so that a line of kilobytes does not
// flood the terminal.
std::string Excerpt(std::string_view s) {
  std::size_t end = 0, chars = 0;
  while (end < s.size()) {
    // A character starts at every byte that is not a UTF-8 continuation.
    if ((static_cast<unsigned char>(s[end]) & 0xC0) != 0x80 && chars++ == kMaxQuoted) break;
    ++end;
  }
  return Printable(s.substr(0, end)) + (end < s.size() ? "..." : "");
}

std::string Quote(std::string_view s) { return "'" + Excerpt(s) + "'"; }

// Decimal digits only: no sign, no blanks, no hex.
bool ParseNumber(std::string_view word, std::uint32_t max, std::uint32_t& out, std::string& error) {
  if (word.empty()) {
    error = "missing number";
    return false;
  }
  std::uint64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') {
      error = "bad number " + Quote(word);
      return false;
    }
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > max) break;
  }
  if (v > max) {
    error = "number " + Excerpt(word) + " out of range 0 to " + std::to_string(max);
    return false;
  }
  out = static_cast<std::uint32_t>(v);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits a byte, nothing between them.
bool ParseHexBytes(std::string_view word, std::string& out, std::string& error) {
  if (word.size() % 2 != 0) {
    error = "scorefile: an odd number of hex digits";
    return false;
  }
  out.clear();
  out.reserve(word.size() / 2);
  for (std::size_t i = 0; i < word.size(); i += 2) {
    const int hi = HexDigit(word[i]), lo = HexDigit(word[i + 1]);
    if (hi < 0 || lo < 0) {
      error = "scorefile: '" + std::string(word.substr(hi < 0 ? i : i + 1, 1)) + "' is not a hex digit";
      return false;
    }
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

bool NoMore(std::string_view rest, std::string& error) {
  if (rest.empty()) return true;
  error = "unexpected " + Quote(rest) + " after the command";
  return false;
}

// The text of a type line as code page 1252 bytes, or the reason it cannot
// be typed.
bool TypedText(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    char ch;
    if (!NextUtf8(text, i, cp)) {
      error = "type: the text is not valid UTF-8";
      return false;
    }
    if (!CodePointToCp1252(cp, ch)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "type: character U+%04X is not in code page 1252", static_cast<unsigned>(cp));
      error = buf;
      return false;
    }
    out += ch;
  }
  return true;
}

}  // namespace

std::string Printable(std::string_view s) {
  std::string out;
  char buf[16];
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\t' || (c >= 0x20 && c < 0x7F)) {
      out += s[i++];
      continue;
    }
    std::size_t next = i;
    char32_t cp = 0;
    const bool utf8 = c >= 0x80 && NextUtf8(s, next, cp);
    if (utf8 && cp >= 0xA0) {
      out.append(s.substr(i, next - i));
      i = next;
      continue;
    }
    // A control character (C0, DEL, or C1 in UTF-8) or a byte that is no
    // UTF-8: shown by its number, so that it never reaches the terminal.
    if (utf8) {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      i = next;
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      ++i;
    }
    out += buf;
  }
  return out;
}

bool ParseLine(std::string_view line, int number, Command& out, std::string& error) {
  error.clear();
  std::string_view rest = SkipBlanks(line);
  const std::size_t limit = rest.substr(0, 10) == "scorefile " ? kMaxScoreFileLineBytes : kMaxLineBytes;
  if (line.size() > limit) {
    out = Command{};
    out.line = number;
    error = "longer than " + std::to_string(limit) + " bytes: " + Quote(line);
    return true;
  }
  if (rest.empty() || rest.front() == '#') return false;

  out = Command{};
  out.line = number;
  const std::string_view word = NextWord(rest);

  if (word == "type") {
    // Everything after the first blank that follows the word, blanks at
    // either end included: a name may well end in a space.
    std::string_view after = SkipBlanks(line).substr(4);
    if (!after.empty()) after.remove_prefix(1);
    out.kind = CommandKind::Type;
    TypedText(after, out.text, error);
    return true;
  }

  rest = TrimRight(rest);
  if (word == "down" || word == "up" || word == "key" || word == "char") {
    out.kind = word == "down" ? CommandKind::Down
             : word == "up"   ? CommandKind::Up
             : word == "key"  ? CommandKind::Key
                              : CommandKind::Char;
    const std::string_view arg = NextWord(rest);
    if (ParseNumber(arg, 255, out.number, error)) NoMore(rest, error);
    return true;
  }
  if (word == "tick" || word == "second") {
    out.kind = word == "tick" ? CommandKind::Tick : CommandKind::Second;
    out.number = 1;
    if (rest.empty()) return true;
    const std::string_view arg = NextWord(rest);
    if (ParseNumber(arg, kMaxRepeat, out.number, error)) NoMore(rest, error);
    return true;
  }
  if (word == "click") {
    out.kind = CommandKind::Click;
    const std::string_view arg = NextWord(rest);
    bool known = false;
    for (LabelName label : {LabelName::Start, LabelName::Scores, LabelName::Web, LabelName::Mail}) {
      if (arg == LabelWord(label)) {
        out.label = label;
        known = true;
      }
    }
    if (!known && arg.empty()) error = "missing label (START, SCORES, WEB or MAIL)";
    if (!known && !arg.empty()) error = "unknown label " + Quote(arg) + " (START, SCORES, WEB or MAIL)";
    if (error.empty()) NoMore(rest, error);
    return true;
  }
  if (word == "shot") {
    out.kind = CommandKind::Shot;
    const std::string_view arg = NextWord(rest);
    if (arg == "Pad") out.image = ImageName::Pad;
    else if (arg == "Ind") out.image = ImageName::Ind;
    else if (arg == "Zzas") out.image = ImageName::Zzas;
    else if (arg == "Window") out.image = ImageName::Window;
    else if (arg.empty()) error = "missing image (Pad, Ind, Zzas or Window)";
    else error = "unknown image " + Quote(arg) + " (Pad, Ind, Zzas or Window)";
    // The file is the rest of the line, so a path may hold blanks.
    if (error.empty() && rest.empty()) error = "missing file name";
    out.text = std::string(rest);
    return true;
  }
  if (word == "state" || word == "close" || word == "watch-from-here") {
    out.kind = word == "state" ? CommandKind::State : word == "close" ? CommandKind::Close : CommandKind::WatchFromHere;
    NoMore(rest, error);
    return true;
  }
  if (word == "seed") {
    out.kind = CommandKind::Seed;
    const std::string_view arg = NextWord(rest);
    if (ParseNumber(arg, 0xFFFFFFFFu, out.number, error)) NoMore(rest, error);
    return true;
  }
  if (word == "scorefile") {
    out.kind = CommandKind::ScoreFile;
    const std::string_view arg = NextWord(rest);
    if (arg.empty()) {
      error = "missing score file (none, empty or its bytes in hex)";
    } else if (arg == "none") {
      out.number = 0;
    } else if (arg == "empty") {
      out.number = 1;
    } else if (ParseHexBytes(arg, out.text, error)) {
      out.number = 1;
    }
    if (error.empty()) NoMore(rest, error);
    return true;
  }
  error = "unknown command " + Quote(word);
  return true;
}

// A folder is refused before the read: some systems read one as empty.
// (Where the descriptor cannot be looked at, the read says what is wrong
// with it.)
bool ReadScriptDescriptor(int fd, std::string& text, std::string& reason) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      return false;
    }
    if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) {
      text.clear();
      text.shrink_to_fit();
      reason = "longer than " + std::to_string(kMaxScriptBytes) + " bytes, more than any recording of a real run";
      return false;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  const bool ok = ReadScriptDescriptor(fd, text, reason);
  ::close(fd);
  return ok;
}

Script ParseScript(std::string_view text) {
  Script script;
  int number = 0;
  bool seed_given = false, score_file_given = false;
  while (!text.empty()) {
    ++number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Command c;
    std::string error;
    if (!ParseLine(line, number, c, error)) continue;
    if (error.empty() && (c.kind == CommandKind::Seed || c.kind == CommandKind::ScoreFile)) {
      // The start is set up before the window object is made, so its
      // lines cannot follow anything that runs in it.
      const char* name = c.kind == CommandKind::Seed ? "seed" : "scorefile";
      bool& given = c.kind == CommandKind::Seed ? seed_given : score_file_given;
      if (!script.commands.empty()) {
        error = std::string(name) + " must come before every other command";
      } else if (given) {
        error = std::string(name) + " is given twice";
      }
      given = true;
      if (error.empty()) {
        if (c.kind == CommandKind::Seed) {
          script.start.seed = c.number;
        } else {
          script.start.score_file = c.number ? Start::ScoreFile::Bytes : Start::ScoreFile::None;
          script.start.score_bytes = std::move(c.text);
        }
        continue;
      }
    }
    if (!error.empty()) {
      script.errors.push_back({number, error});
    } else if ((c.kind == CommandKind::Tick || c.kind == CommandKind::Second) && !script.commands.empty() &&
               script.commands.back().kind == c.kind &&
               script.commands.back().number <= std::numeric_limits<std::uint32_t>::max() - c.number) {
      // A long idle stretch is many lines of ticks; held as one it costs
      // no more memory than one line.
      script.commands.back().number += c.number;
    } else {
      script.commands.push_back(std::move(c));
    }
  }
  return script;
}

const char* LabelWord(LabelName label) {
  switch (label) {
    case LabelName::Start: return "START";
    case LabelName::Scores: return "SCORES";
    case LabelName::Web: return "WEB";
    case LabelName::Mail: return "MAIL";
  }
  return "START";
}

}  // namespace qeb::replay
