#pragma once
// A replay script: one command a line, read and checked whole before any of
// it runs, so a typing mistake at the end of a long script cannot leave a
// half-played game behind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scores/score_file.h"

namespace qeb::replay {

enum class CommandKind {
  Down, Up, Key, Char, Type, Tick, Second, Click, State, Shot, Close,
  // The start of the run, before the window object is made.
  Seed, ScoreFile,
  // Nothing for the game; where the watching of a recording begins to show.
  WatchFromHere,
};
enum class ImageName { Pad, Ind, Zzas, Window };
// The labels of the title page, numbered as the form numbers them
// (SensorLabel1 to SensorLabel4).
enum class LabelName { Start = 1, Scores, Web, Mail };
// The word a script names a label by: START, SCORES, WEB, MAIL.
const char* LabelWord(LabelName label);

struct Command {
  CommandKind kind = CommandKind::State;
  int line = 0;              // 1-based line of the script
  std::uint32_t number = 0;  // key or character code, how many timer events, the seed;
                             // ScoreFile: 1 when there is a file, 0 for none
  std::string text;          // Type: code page 1252 characters; Shot: the file;
                             // ScoreFile: the file's bytes
  ImageName image = ImageName::Pad;
  LabelName label = LabelName::Start;
};

struct ParseError {
  int line = 0;
  std::string reason;
};

// How a run starts, from the lines before its first event: a recording
// gives the start the game found, so that it plays out the same.
struct Start {
  // RandomBelow's seed when the window object is made (the game's own 0
  // when not given).
  std::optional<std::uint32_t> seed;
  // The score file in the Windows directory just before the start: left as
  // the folder has it, made absent, or made to hold these bytes.
  enum class ScoreFile { AsFound, None, Bytes };
  ScoreFile score_file = ScoreFile::AsFound;
  std::string score_bytes;
};

struct Script {
  Start start;
  // The commands to run, in order; the start's lines are not among them.
  std::vector<Command> commands;
  std::vector<ParseError> errors;  // empty when the script may run
};

// The largest count that tick and second take in one line.
constexpr std::uint32_t kMaxRepeat = 1'000'000'000;
// The longest line, without its line end; a longer one is malformed.
constexpr std::size_t kMaxLineBytes = 4096;
// But for a scorefile line, which carries a whole score file in hex, as
// long as any the game reads (a recording keeps the file it started from).
constexpr std::size_t kMaxScoreFileLineBytes = 10 + 2 * kScoreFileReadLimit;
// The longest script read. A day of play records about 1.3 MB; twelve days
// of it without a break is no recording of a real run, and is refused
// before it costs the memory (a list of short commands takes up to about
// sixteen times the file; ticks and seconds in a row take nothing).
constexpr std::size_t kMaxScriptBytes = 16u << 20;
// The most characters of a line an error message quotes.
constexpr std::size_t kMaxQuoted = 80;

// Text from a script as an error message may show it: control characters
// (and bytes that are no UTF-8) as \xNN or \uNNNN, so that a script
// cannot send the terminal its escapes.
std::string Printable(std::string_view text);

// One line without its line end. Returns false for a line that holds no
// command (blank or a comment); sets error to a non-empty reason for a
// malformed one (a line too long is malformed even where it would be a
// comment).
bool ParseLine(std::string_view line, int number, Command& out, std::string& error);
// All of a script from a file or a descriptor; false with the system's
// reason (a folder, a closed descriptor, a failed read) when it cannot be
// read, and for one longer than kMaxScriptBytes.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& reason);
bool ReadScriptDescriptor(int fd, std::string& text, std::string& reason);
// A whole script; lines end in LF, optionally preceded by CR. Ticks (and
// seconds) on lines one after the other become one command, as they run
// the same.
Script ParseScript(std::string_view text);

}  // namespace qeb::replay
