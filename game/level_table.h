#pragma once
#include <array>
#include <cstdint>

#include "render/canvas.h"

namespace qeb {

constexpr int kColumns = 11;
constexpr int kRows = 8;
constexpr int kCells = kColumns * kRows;

// Cell (c, r), c = 1..11 from the left and r = 1..8 from the top, is
// index (r - 1) * 11 + (c - 1).
using BoardCells = std::array<std::uint8_t, kCells>;
constexpr int CellIndex(int c, int r) { return (r - 1) * kColumns + (c - 1); }
// The playfield's pixels that cell (c, r) covers, 20 x 10 (Right and Bottom
// one past the last): the ball hits a brick that it overlaps anywhere in
// them, and a plain brick is painted on all but their last column and row,
// the gap to its neighbours.
constexpr TRect CellBox(int c, int r) { return {20 * c - 18, 10 * r - 7, 20 * c + 2, 10 * r + 3}; }

// Indexed by level, 1 to 20; entry 0 is unused.
extern const std::array<BoardCells, 21> LevelTable;

}  // namespace qeb
