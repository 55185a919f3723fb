#include "game/level_table.h"

#include <gtest/gtest.h>

#include <set>

namespace qeb {
namespace {

struct CellCase {
  int level, c, r, code;
};

// A few cells of every board, read off the board plans.
constexpr CellCase kCells[] = {
    {1, 1, 6, 1},   {1, 6, 7, 11},  {1, 2, 8, 23},  {1, 6, 8, 21},  {1, 5, 8, 22},
    {2, 1, 2, 2},   {2, 4, 6, 25},  {2, 8, 6, 26},  {2, 11, 8, 3},  {3, 6, 5, 0},
    {3, 1, 7, 26},  {3, 5, 4, 4},   {4, 5, 1, 26},  {4, 7, 6, 23},  {4, 11, 8, 1},
    {5, 1, 8, 11},  {5, 6, 4, 25},  {5, 5, 1, 0},   {6, 6, 3, 11},  {6, 6, 1, 5},
    {7, 10, 6, 25}, {7, 9, 8, 11},  {7, 1, 8, 6},   {8, 6, 4, 11},  {8, 2, 4, 23},
    {9, 1, 3, 11},  {9, 6, 6, 6},   {10, 6, 7, 21}, {10, 5, 8, 11}, {11, 6, 1, 21},
    {11, 2, 3, 25}, {12, 1, 1, 7},  {12, 3, 2, 1},  {13, 6, 4, 44}, {13, 11, 8, 1},
    {14, 4, 1, 80}, {14, 8, 1, 80}, {14, 4, 2, 51}, {14, 8, 2, 55}, {14, 4, 5, 70},
    {14, 8, 5, 71}, {14, 4, 8, 56}, {14, 8, 8, 60}, {14, 8, 7, 68}, {15, 6, 4, 22},
    {15, 4, 4, 23}, {16, 6, 8, 21}, {16, 8, 1, 7},  {17, 8, 8, 6},  {18, 4, 4, 7},
    {18, 1, 8, 3},  {19, 11, 1, 1}, {19, 9, 3, 1},
};

TEST(LevelTable, HoldsTheBoardPlans) {
  for (const auto& k : kCells) {
    EXPECT_EQ(LevelTable[k.level][CellIndex(k.c, k.r)], k.code)
        << "board " << k.level << " cell (" << k.c << ", " << k.r << ")";
  }
}

TEST(LevelTable, CellIndexRunsRowByRow) {
  EXPECT_EQ(CellIndex(1, 1), 0);
  EXPECT_EQ(CellIndex(11, 1), 10);
  EXPECT_EQ(CellIndex(1, 2), 11);
  EXPECT_EQ(CellIndex(6, 4), 38);
  EXPECT_EQ(CellIndex(11, 8), 87);
}

TEST(LevelTable, BoardTwentyIsEmpty) {
  for (auto code : LevelTable[20]) EXPECT_EQ(code, 0);
}

TEST(LevelTable, HoldsOnlyTheCodesInUse) {
  std::set<int> allowed = {0, 1, 2, 3, 4, 5, 6, 7, 11, 21, 22, 23, 25, 26, 44, 70, 71, 80};
  for (int c = 51; c <= 68; ++c) allowed.insert(c);
  std::multiset<int> special;
  for (int level = 1; level <= 20; ++level) {
    for (auto code : LevelTable[level]) {
      EXPECT_TRUE(allowed.count(code)) << "board " << level << " holds " << int(code);
      if (code >= 44) special.insert(code * 100 + level);
    }
  }
  // The flash brick once on board 13; each wall piece and target once, and
  // the invisible block twice, all on board 14.
  EXPECT_EQ(special.count(44 * 100 + 13), 1u);
  for (int c = 51; c <= 68; ++c) EXPECT_EQ(special.count(c * 100 + 14), 1u) << c;
  EXPECT_EQ(special.count(70 * 100 + 14), 1u);
  EXPECT_EQ(special.count(71 * 100 + 14), 1u);
  EXPECT_EQ(special.count(80 * 100 + 14), 2u);
  EXPECT_EQ(special.size(), 23u);
}

}  // namespace
}  // namespace qeb

namespace qeb {
namespace {

// The grid on the playfield: the first cell two pixels in from the left
// and three from the top, the cells 20 x 10 without a gap between boxes.
TEST(LevelTable, CellBoxesTileTheGridFromItsCorner) {
  EXPECT_EQ(CellBox(1, 1), (TRect{2, 3, 22, 13}));
  EXPECT_EQ(CellBox(kColumns, kRows), (TRect{202, 73, 222, 83}));
  EXPECT_EQ(CellBox(2, 1).Left, CellBox(1, 1).Right);
  EXPECT_EQ(CellBox(1, 2).Top, CellBox(1, 1).Bottom);
}

}  // namespace
}  // namespace qeb
