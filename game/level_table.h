#pragma once
#include <array>
#include <cstdint>

namespace qeb {

constexpr int kColumns = 11;
constexpr int kRows = 8;
constexpr int kCells = kColumns * kRows;

// Cell (c, r), c = 1..11 from the left and r = 1..8 from the top, is
// index (r - 1) * 11 + (c - 1).
using BoardCells = std::array<std::uint8_t, kCells>;
constexpr int CellIndex(int c, int r) { return (r - 1) * kColumns + (c - 1); }

// Indexed by level, 1 to 20; entry 0 is unused.
extern const std::array<BoardCells, 21> LevelTable;

}  // namespace qeb
