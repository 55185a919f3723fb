#pragma once
// A game played by a simple bot, fairly: the paddle follows the ball, the
// timers keep the window's pace (a second after every 33 ticks), and the
// hidden mode is never touched. Written down by the game's own recorder,
// as the desktop keeps a game, so the hall sees what a player would send.
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/form.h"
#include "hall/memory_platform.h"
#include "replay/recorder.h"
#include "app/virtual_keys.h"

namespace qeb::hall::testing {

struct FairGame {
  std::string recording;
  std::int32_t score = 0;
  int boards = 0;
  std::uint64_t ticks = 0;  // from the game's start to the name
};

// Plays for about play_ticks ticks, then lets the ball go until the game
// is over, and enters name. The first ball is carried lead ticks to the
// right before it is released, for a game that goes another way from the
// start.
inline FairGame PlayFairGame(std::uint64_t play_ticks, const std::string& name,
                             const std::string& date = "2027-01-02", int lead = 0) {
  MemoryPlatform platform;
  TForm1 f(platform);
  RunStart start;
  start.seed = TRandom{}.Seed;
  Recorder rec(start, "QEB Tolvan 1.41, recorded " + date + " 12:00:00");
  FairGame game;
  std::uint64_t tick = 0, played = 0;
  auto down = [&](std::uint16_t k) {
    rec.KeyDown(k);
    f.Dispatch([&] { f.FormKeyDown(k); });
  };
  auto up = [&](std::uint16_t k) {
    rec.KeyUp(k);
    f.Dispatch([&] { f.FormKeyUp(k); });
  };
  auto step = [&] {
    rec.Ticks(1);
    f.Dispatch([&] { f.Timer1Timer(); });
    if (++tick % 33 == 0) {
      rec.Second();
      f.Dispatch([&] { f.Timer2Timer(); });
    }
  };
  down(vkReturn);
  rec.GameStarted();
  up(vkReturn);
  if (lead > 0) {
    down(vkRight);
    for (int i = 0; i < lead; ++i) step();
    up(vkRight);
  }
  std::uint16_t held = 0;
  while (!f.NameEntry && f.Notebook1.PageIndex == kGamePage && tick < 3'000'000) {
    if (f.Waiting && f.BallHeld) {
      down(vkSpace);
      up(vkSpace);
      held = 0;
    }
    std::uint16_t want = 0;
    const int ball = f.BallX + 4, paddle = f.PaddleX + f.Paddle.Width / 2;
    if (played < play_ticks) {
      if (ball > paddle + f.PaddleStep) want = vkRight;
      if (ball < paddle - f.PaddleStep) want = vkLeft;
    } else {
      want = ball < paddle ? vkRight : vkLeft;  // out of the ball's way
    }
    if (want != held) {
      if (held) up(held);
      if (want) down(want);
      held = want;
    }
    step();
    ++played;
  }
  game.ticks = tick;
  if (f.NameEntry) {
    for (char c : name) {
      rec.Char(c);
      f.Dispatch([&] { f.FormKeyPress(c); });
    }
    rec.Char('\r');
    f.Dispatch([&] { f.FormKeyPress('\r'); });
  }
  game.score = f.Score;
  game.boards = f.Board.Level;
  game.recording = rec.KeptGame();
  return game;
}

// A game of the bot with another name typed into the table: a game of its own.
inline std::string Renamed(const std::string& recording, const std::string& name) {
  const std::string bot = "char 66\nchar 111\nchar 116\nchar 13\n";
  const std::size_t at = recording.rfind(bot);
  if (at == std::string::npos) return recording;
  std::string typed;
  for (char c : name) typed += "char " + std::to_string(static_cast<unsigned char>(c)) + "\n";
  return recording.substr(0, at) + typed + "char 13\n" + recording.substr(at + bot.size());
}

}  // namespace qeb::hall::testing
