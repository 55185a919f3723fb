#pragma once
// Every variable of the game, in one plain struct. The form (TForm1) holds
// it and its procedures read and write the fields directly, so the code of a
// procedure reads like its algorithm. Arrays the game numbers from 1 keep
// that numbering: slot 0 is unused.
#include <array>
#include <cstdint>
#include <string>

#include "game/codes.h"
#include "game/level_table.h"
#include "game/random.h"

namespace qeb {

constexpr int kCapsuleSlots = 10;
constexpr int kScoreSlots = 7;

struct TBoard {
  BoardCells Cells{};
  std::uint8_t Level = 0;
  std::uint8_t Lives = 0;
};

struct TCapsule {
  std::uint8_t Column = 0;
  std::int32_t Y = 0;
  std::uint8_t Kind = 0;
  bool Active = false;
};

struct TPaddle {
  std::int32_t Width = 0;
  std::int32_t SpriteX = 0;
};

struct GameState {
  TBoard Board;
  std::int32_t BallX = 0, BallY = 0;
  std::uint8_t BallDirX = 0, BallDirY = 0;
  std::uint8_t BallStep = 0;
  std::int32_t PrevBallX = 0, PrevBallY = 0;
  std::int32_t PaddleX = 0;
  std::uint8_t PaddleMove = 0;
  std::uint8_t PaddleStep = 0;
  std::uint8_t PaddleSize = 0;
  TPaddle Paddle;
  bool AutoMove = false;
  bool Waiting = false;
  bool BallHeld = false;
  bool NameEntry = false;
  std::array<TCapsule, kCapsuleSlots + 1> Capsules{};  // slots 1..10
  std::int32_t Score = 0;
  std::uint8_t NetSeconds = 0;
  std::uint8_t FlashTicks = 0;
  bool BossActive = false;
  std::uint8_t BossFrame = 0;
  bool BossPending = false;
  bool AdvancePending = false;
  std::int32_t NextLevelDelay = 0;
  std::uint8_t RedrawColumn = 0;
  std::int32_t EmblemX = 0, EmblemY = 0;
  std::uint8_t CheatState = 0;
  bool SoundOn = false;
  bool ShowScores = false;
  std::uint8_t ScoreCount = 0;
  std::array<std::string, kScoreSlots + 1> ScoreNames{};  // slots 1..7, code page 1252
  std::array<std::int32_t, kScoreSlots + 1> ScoreValues{};
  std::array<std::uint8_t, kScoreSlots + 1> ScoreLevels{};
  std::string TypedName;  // code page 1252
  std::string WinDir;
  std::string SoundFile;
  TRandom Random;

  std::uint32_t RandomBelow(std::uint32_t n) { return Random.Below(n); }
};

}  // namespace qeb
