#pragma once
// The best games kept for watching again: a game that earns a place among
// the seven best players leaves its recording in the data folder's
// replays/ folder, as SCORE-NAME-DATE.replay, and only those of the players
// in the table stay.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qeb {

class Recorder;
class TForm1;

constexpr int kKeptGames = 7;

// The file name a kept game goes under. The name (code page 1252, as the
// player typed it) keeps its letters and digits; everything else becomes
// "_", so no name can reach outside the folder, hide the file, or make a
// name too long for the file system. date is YYYY-MM-DD.
std::string KeptGameName(std::int32_t score, const std::string& name, const std::string& date);

// One best player of the table, as the kept games are matched against it.
struct TableEntry {
  std::int32_t score = 0;
  std::string name;
};

// Writes text into folder (made private when missing) under KeptGameName,
// with -2, -3 ... before the ending when that name is taken, and then
// removes the kept games there that stand for no entry of table (the best
// players as they are now, the new one among them); the game just kept
// always stays. Only a real folder of the user's is used, never one
// through a link, and only names KeptGameName makes count as kept games.
// Returns the new file's path. Throws std::runtime_error with the
// system's text when the game could not be kept.
std::string KeepGame(const std::string& folder, std::int32_t score, const std::string& name,
                     const std::string& date, const std::string& text, const std::vector<TableEntry>& table);

// The kept games in folder, best first: higher score first, and of equal
// scores the one kept earlier. Other files are not kept games.
std::vector<std::string> KeptGames(const std::string& folder);

// Removes the files that a keeping killed halfway left in folder.
void RemoveKeepingLeftovers(const std::string& folder);

// The time now, local, in strftime's format.
std::string LocalTime(const char* format);
// Today's date as YYYY-MM-DD, local time.
std::string Today();

// Looks at the form after each event handler: tells the recorder where each
// game begins, and keeps the game whose name has just gone into the best
// players' table.
class GameKeeper {
 public:
  // folder is where the games are kept; none are kept without one.
  GameKeeper(Recorder& recorder, std::string folder) : recorder_(recorder), folder_(std::move(folder)) {}

  void Observe(const TForm1& form);

  // A game that could not be kept, with the reason.
  std::function<void(const std::string&)> OnFailure;
  // A game was kept (and the folder trimmed to the best).
  std::function<void()> OnKept;
  // The date that goes into the file names.
  std::function<std::string()> Date = Today;

 private:
  Recorder& recorder_;
  std::string folder_;
  bool title_ = true;  // as the form starts: the title page, no name box
  bool name_entry_ = false;
};

}  // namespace qeb
