#pragma once
// A replay script: one command a line, read and checked whole before any of
// it runs, so a typing mistake at the end of a long script cannot leave a
// half-played game behind.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qeb::replay {

enum class CommandKind { Down, Up, Key, Char, Type, Tick, Second, Click, State, Shot, Close };
enum class ImageName { Pad, Ind, Zzas, Window };
enum class LabelName { Start, Scores, Web, Mail };

struct Command {
  CommandKind kind = CommandKind::State;
  int line = 0;              // 1-based line of the script
  std::uint32_t number = 0;  // key or character code, or how many timer events
  std::string text;          // Type: code page 1252 characters; Shot: the file
  ImageName image = ImageName::Pad;
  LabelName label = LabelName::Start;
};

struct ParseError {
  int line = 0;
  std::string reason;
};

struct Script {
  std::vector<Command> commands;
  std::vector<ParseError> errors;  // empty when the script may run
};

// The largest count that tick and second take in one line.
constexpr std::uint32_t kMaxRepeat = 1'000'000'000;
// The longest line, without its line end; a longer one is malformed.
constexpr std::size_t kMaxLineBytes = 4096;
// The most characters of a line an error message quotes.
constexpr std::size_t kMaxQuoted = 80;

// One line without its line end. Returns false for a line that holds no
// command (blank or a comment); sets error to a non-empty reason for a
// malformed one (a line too long is malformed even where it would be a
// comment).
bool ParseLine(std::string_view line, int number, Command& out, std::string& error);
// A whole script; lines end in LF, optionally preceded by CR.
Script ParseScript(std::string_view text);

}  // namespace qeb::replay
