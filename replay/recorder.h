#pragma once
// A game written down as it is played: every event the window hands to the
// form, in order, as a replay script that the replay driver and
// `qeb-tolvan --watch` play again to the same end. The game is
// deterministic, so the start (the random seed and the score file as the
// game found them) and the events are all it takes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "replay/script.h"

namespace qeb {

class Files;

// What the form finds when it is made, as far as it shapes the game.
struct RunStart {
  std::uint32_t seed = 0;
  // The score file's bytes; none when there is no file the game can read.
  std::optional<std::string> score_file;
  // Why a file that is there counts as none (it could not be opened).
  std::string note;
};

// The start the game will find in the folder that stands for the Windows
// directory, its score file read through files the way the game reads it.
RunStart FindStart(Files& files, const std::string& win_dir, std::uint32_t seed);

class Recorder {
 public:
  // Begins the recording with a comment line (when, what) and the start.
  Recorder(const RunStart& start, const std::string& comment);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // One line each, in the order the form receives them; consecutive ticks
  // become one `tick N`.
  void KeyDown(std::uint16_t vk);
  void KeyUp(std::uint16_t vk);
  void Char(char c);
  void Ticks(std::uint64_t n);
  void Second();
  void Click(replay::LabelName label);

  // The event just written started a game: a comment says so, and a kept
  // copy of the recording is watched from here.
  void GameStarted();
  // The window is closing: the recording ends with the state line and the
  // close, and is flushed.
  void Closing();

  // Also writes the recording to this file, at once for what is there and
  // then at each Flush: a new file, or a pipe or a device that is there;
  // a plain file that is there only with replace (a new file then takes
  // its name). Never a file inside keep_out (the game's data folder).
  // False with the reason in error when it cannot be opened; the recording
  // then stays in memory only.
  bool StreamTo(const std::string& path, std::string& error, bool replace = false,
                const std::string& keep_out = {});
  // Hands the file what it lacks. A write that fails ends the streaming
  // and is told once to OnFailure, with the system's text.
  void Flush();
  std::function<void(const std::string&)> OnFailure;

  // The whole recording so far, as a script.
  std::string Text();
  // The recording so far as a kept game: the same script, marked to be
  // watched from the start of its last game on, and ending with the state
  // line.
  std::string KeptGame();

 private:
  void Line(const std::string& line);
  void PutPendingTicks();
  void CloseFile();

  std::string text_;
  std::uint64_t pending_ticks_ = 0;
  std::size_t game_start_ = std::string::npos;  // where the last game's lines begin
  int games_ = 0;
  int fd_ = -1;
  std::string path_;
  std::size_t flushed_ = 0;  // how much of text_ the file has
};

// Whether StreamTo could write to path, looked at without opening or
// creating anything: false with the same reason StreamTo would give for a
// file inside keep_out, a plain file that is there without replace, or a
// folder. The command line is checked with it before any window opens.
bool CanRecordTo(const std::string& path, bool replace, const std::string& keep_out, std::string& error);

}  // namespace qeb
