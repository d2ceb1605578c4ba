/*
 * Pins down the arithmetic between cell indexes, points and directions on a board of 5 rows and 6
 * columns, numbered row by row from the top left. Spawner cells lie outside that range: 1000 and
 * up above a column, 4000 and up left of a row. The fixture sets the size and then calls Init
 * before each test, so a size changed within one test does not reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game/framework/util/EDirection.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/gravity/GravityController.h"

namespace Lumaris {
namespace {

using namespace IndexUtil;

class BoardGeometryTest : public testing::Test {
  void SetUp() override {
    Match3Config::SetGameType(EGameType::Pvp);
    Match3Config::UpdateBoardSize(5, 6);
    Init();
  }
};

TEST_F(BoardGeometryTest, CellsAndPointsMapToEachOther) {
  // Cells are 80 units wide and high: cell 29 is row 4, column 5, so it lies 400 right of cell 0
  // and 320 below it.
  EXPECT_EQ(ToPosition(0), Vec3(160, 460, 0));
  EXPECT_EQ(ToPosition(29), Vec3(560, 140, 0));
  EXPECT_EQ(ToWorldPosition(0, 1), Vec2(560, 820));
  EXPECT_EQ(ToPositionIncludingSpawner(1002), Vec2(320, 540));
  EXPECT_EQ(ToPositionIncludingSpawner(4006), Vec2(80, 380));
  EXPECT_EQ(ToBoardIndex(Vec2(120, 500)), 0);
  EXPECT_EQ(ToBoardIndex(Vec2(599, 101)), 29);
  // The left edge at 120 and the top at 500 belong to the board, the right edge at 600 does not.
  // The last point is far beyond what an int can hold.
  for (const Vec2 outside :
       {Vec2(119.9f, 460), Vec2(600, 460), Vec2(300, 501), Vec2(1e30f, -1e30f)}) {
    EXPECT_EQ(ToBoardIndex(outside), -1);
  }

  Match3Config::SetSingleGameType(ESingleGameType::ChallengeMode);
  Match3Config::UpdateBoardSize(9, 6);
  Init();
  EXPECT_EQ(ToPosition(53), Vec3(560, 360, 0));
}

TEST_F(BoardGeometryTest, NeighboursStopAtTheEdges) {
  EXPECT_EQ(GetIndexByDirection(5, EDirection::Right), -1);
  EXPECT_EQ(GetIndexByDirection(6, EDirection::Left), -1);
  // Cell 7 is row 1, column 1; two diagonal steps lead to row 3, column 3, which is 3 * 6 + 3 =
  // 21.
  EXPECT_EQ(GetIndexByDirection(7, EDirection::BottomRight, 2), 21);
  // The lookup goes against the direction given, to where a falling block comes from: the spawner
  // above cell 2, or cell 2 above cell 8.
  EXPECT_EQ(GetSpawnerIndexByDirection(2, EDirection::Bottom), 1002);
  EXPECT_EQ(GetSpawnerIndexByDirection(8, EDirection::Bottom), 2);
  EXPECT_FALSE(IsCrossAdjacentIndex(5, 6));

  // Order counts as well as content: in the first case the four straight neighbours come first,
  // then the cell itself, then the diagonals.
  const std::pair<Indexes, Indexes> cases[] = {
      {GetAdjacentIndexes(7, true, false), {1, 6, 8, 13, 7, 2, 14, 12, 0}},
      {GetAdjacentIndexes(0, false, true), {1000, 4000, 1, 6, 7}},
      {GetAdjacentIndexes(0, 5, 5, false), {1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15, 18, 19, 20, 21}},
      {GetCross4Indexes(0, true), {1, 6, 0}},
      {GetCrossIndexes(14, true, 1), {14, 13, 15, 8, 20}},
      {GetCrossIndexes(0, false, -1), {1, 2, 3, 4, 5, 6, 12, 18, 24}},
      {GetHorizontalIndexes(14, {}, false, 2), {13, 15}},
      {GetVerticalIndexes(14, {2}, true, -1, std::array{26}), {2, 8, 14, 20}},
      {GetCircleIndexes(0, {}, false), {12, 13, 6, 7, 8, 1, 2}},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST_F(BoardGeometryTest, ARandomVisitSeesEachCellOnceAndStopsWhenAsked) {
  const auto visit = [](int stopAt) {
    Indexes seen;
    ForEachAllIndexByRandom([&](int cell) {
      seen.push_back(cell);
      return cell == stopAt;
    });
    return seen;
  };
  for (int round = 0; round < 3; ++round) {
    const Indexes partial = visit(17);
    EXPECT_EQ(partial.back(), 17);
    // No cell is -1, so this visit is never asked to stop and must reach the whole board.
    Indexes all = visit(-1);
    std::ranges::sort(all);
    EXPECT_EQ(all, AllIndexes()) << "after stopping at a cell, the next visit still sees all";
  }
}

TEST_F(BoardGeometryTest, GravityTurnsWithTheCell) {
  using enum EDirection;
  // The last argument is relative to the cell's gravity. With gravity to the left, "right" turns
  // into down, from 14 to 20; a step straight against gravity gives -1.
  EXPECT_EQ(GravityIndexHelper::GetNextIndex(14, Bottom, BottomLeft), 19);
  EXPECT_EQ(GravityIndexHelper::GetNextIndex(14, Top, BottomRight), 7);
  EXPECT_EQ(GravityIndexHelper::GetNextIndex(14, Left, Right), 20);
  EXPECT_EQ(GravityIndexHelper::GetNextIndex(14, Right, BottomLeft), 21);
  EXPECT_EQ(GravityIndexHelper::GetNextIndex(14, Bottom, Top), -1);
  EXPECT_EQ(GravityController::GetMovingDirectionByIndex(1002, 2), Bottom);
  EXPECT_EQ(GravityController::GetMovingDirectionByIndex(8, 1), TopLeft);
  // A step of one cell is sideways by its index alone, even where it crosses a row end.
  EXPECT_EQ(GravityController::GetMovingDirectionByIndex(6, 5), Left);
  EXPECT_EQ(GravityController::GetMovingDirectionByIndex(5, 6), Right);
}

}  // namespace
}  // namespace Lumaris
