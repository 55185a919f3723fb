#pragma once
// The check of a game sent to the hall: the recording is played again
// through the game's own rules, in memory, and only what that replay shows
// counts. What the sender says about the game is never read.
#include <cstdint>
#include <string>
#include <string_view>

namespace qeb::hall {

enum class Verdict { Accepted, Malformed, TooLarge, OverBudget, NotAGame };

// The word the answers and the logs use for a verdict.
const char* VerdictWord(Verdict v);

struct Limits {
  // A whole twenty-board game is about 130 KB.
  std::size_t max_bytes = 512 * 1024;
  // Timer events, both timers together: two million are over sixteen hours
  // of play, pauses included.
  std::uint64_t max_ticks = 2'000'000;
  // CPU time of one replay; a whole twenty-board game takes well under one.
  double max_cpu_seconds = 3.0;
  // A game is refused at the first hidden-mode command; set to play such a
  // game to its end all the same (to measure what a whole replay costs).
  bool whole_replay = false;
};

// A game as its replay played it.
struct PlayedGame {
  std::string name;  // UTF-8, as typed into the best players' table
  std::int32_t score = 0;
  int boards = 0;           // the board the game ended on
  std::uint64_t ticks = 0;  // ticks of the game from its start to the name
  std::string date;         // YYYY-MM-DD the recording says it was made, or ""
  // SHA-256, in hex, of the game's play: where each tick of it left the
  // ball, the paddle, the board and the random generator. The same play
  // sent again, with other comments, idle ticks, keys that do nothing or
  // another name, is the same game.
  std::string key;
};

struct Check {
  Verdict verdict = Verdict::Malformed;
  std::string reason;  // one line, for a verdict that refuses
  PlayedGame game;     // for Accepted
  double cpu_seconds = 0;
  std::uint64_t timer_events = 0;
};

Check VerifyRecording(std::string_view recording, const Limits& limits);

// text as one line of UTF-8 that a terminal or a log shows as it stands:
// control characters and bytes that are not UTF-8 become '?'. A reason can
// quote a line of the recording, which may hold anything.
std::string PrintableLine(std::string_view text);

}  // namespace qeb::hall
