/*
 * Checks which matches, moves and starting boards the game finds or deals. The shape tests need no
 * running match: they paint red arms on a blue board and compare the type and cells found with a
 * table. The arrangement tests deal boards inside a started match and ask its finders whether a
 * match or a move is there. The hint tests lay out boards as text and check which swap is picked
 * and how it scores.
 */
#include "support/MatchTest.h"

#include <algorithm>
#include <map>

#include "game/data/statics/Statics.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/finding/BlockRemovalData.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/HintScore.h"
#include "game/match/finding/MatchFindAlgorithm.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/stage/StageDataManager.h"

namespace Lumaris {
namespace {

using enum EBlockRemovalType;

constexpr int Side = 9;
// Row 4, column 4: four cells lie on each side, so even the arm of "0400" fits without running
// into the next row.
constexpr int Centre = 40;

/// Finds matches on a board of 9 by 9 that only has the cells it is given.
class MatchShapeTest : public testing::Test {
 protected:
  void SetUp() override {
    Match3Config::UpdateBoardSize(Side, Side);
    finder.Init(0, false);
  }

  /// "T1" is the cell above the centre, "L3" the third to its left, and "S" the centre.
  static std::vector<int> Cells(std::string_view names) {
    // "T2" is 40 - 18 = 22. The step of "S" is 0, so it stays at the centre whatever its missing
    // number reads as; a letter outside these five makes at() throw.
    const std::map<char, int> steps{{'S', 0}, {'T', -Side}, {'R', 1}, {'B', Side}, {'L', -1}};
    std::vector<int> cells;
    for (const std::string& name : SplitNonEmpty(names, ' ')) {
      cells.push_back(Centre + steps.at(name[0]) * ToInt(name.substr(1)));
    }
    return cells;
  }

  /// The lengths of the arms to the top, right, bottom and left, as in "2101".
  static std::vector<EBlockType> BoardWithArms(std::string_view arms) {
    std::vector<EBlockType> board(Side * Side, EBlockType::NormalBlue);
    board[Centre] = EBlockType::NormalRed;
    // Sides follow the order of "TRBL", so `arms` needs four digits: "0220" paints 41 and 42, then
    // 49 and 58.
    for (int side = 0; side < 4; ++side) {
      for (int distance = 1; distance <= arms[side] - '0'; ++distance) {
        board[Cells(Format("{0}{1}", "TRBL"[side], distance))[0]] = EBlockType::NormalRed;
      }
    }
    return board;
  }

  MatchFinder finder;
};

TEST_F(MatchShapeTest, EveryShapeFromItsSource) {
  // The cells are compared in order, not as a set. A lone side cell may be dropped, as T1 is in
  // "1200", yet "1111" keeps all five. A longer arm is cut: "0400" lines up five reds but yields
  // the centre and three.
  const struct {
    const char* arms;
    EBlockRemovalType type;
    const char* cells;
  } shapes[] = {
      {"1000", NOT_DEFINED, ""},
      {"0020", NORMAL_3, "S B1 B2"},
      {"0101", NORMAL_3, "S R1 L1"},
      {"1100", NOT_DEFINED, ""},
      {"0003", NORMAL_4_H, "S L1 L2 L3"},
      {"3000", NORMAL_4_V, "S T1 T2 T3"},
      {"1200", NORMAL_3, "S R1 R2"},
      {"1020", NORMAL_4_V, "S B1 B2 T1"},
      {"1110", NORMAL_3, "S T1 B1"},
      {"1101", NORMAL_3, "S R1 L1"},
      {"1111", NORMAL_5_LT, "S T1 R1 B1 L1"},
      {"2020", NORMAL_5_V, "S T1 T2 B1 B2"},
      {"0202", NORMAL_5_H, "S R1 R2 L1 L2"},
      {"0220", NORMAL_5_LT, "S R1 R2 B1 B2"},
      {"1300", NORMAL_4_H, "S R1 R2 R3"},
      {"1030", NORMAL_5_V, "S B1 B2 B3 T1"},
      {"0121", NORMAL_5_LT, "S B1 B2 R1 L1"},
      {"1102", NORMAL_4_H, "S L1 L2 R1"},
      {"1121", NORMAL_6, "S B1 B2 T1 R1 L1"},
      {"2210", NORMAL_6, "S B1 T1 T2 R1 R2"},
      {"1202", NORMAL_5_H, "S R1 R2 L1 L2"},
      {"1130", NORMAL_5_V, "S B1 B2 B3 T1"},
      {"3101", NORMAL_5_LT, "S T1 T2 R1 L1"},
      {"0203", NORMAL_5_H, "S L1 L2 R1 R2"},
      {"2003", NORMAL_5_LT, "S L1 L2 T1 T2"},
      {"0303", NORMAL_7, "R1 R2 L1 L2 S"},
      {"3122", NORMAL_7, "T1 T2 R1 B1 B2 L1 L2 S"},
      {"3231", NOT_DEFINED, ""},
      {"0400", NORMAL_4_H, "S R1 R2 R3"},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.arms);
    const BlockRemovalData match =
        MatchFindAlgorithm().FindMatch(Centre, BoardWithArms(shape.arms), {}, EFindReason::Swap);
    EXPECT_EQ(match.Type, shape.type);
    EXPECT_EQ(match.Indexes, Cells(shape.cells));
  }
}

TEST_F(MatchShapeTest, TheEndOfAnArmFindsTheWholeShapeOnce) {
  const std::vector<EBlockType> corner = BoardWithArms("0220");
  for (const EFindReason reason : EnumValues<EFindReason>()) {
    // The finder remembers the cells it has matched, so each reason must start with that memory
    // cleared.
    finder.ClearMatchedIndexes();
    const BlockRemovalData match = finder.Find(Centre + 2, corner, reason);
    EXPECT_EQ(match.Type, NORMAL_5_LT);
    EXPECT_EQ(match.SrcIndex, Centre);
    // The cell below the centre belongs to the match just found from the right arm's end, so it
    // must not report it again.
    EXPECT_TRUE(finder.Find(Centre + Side, corner, reason).IsNull());
  }
}

TEST_F(MatchShapeTest, RoomForAMoveDependsOnPlacesAlone) {
  // Four cells in a straight line are not enough, but five are, and so are three in line with a
  // fourth beside them.
  EXPECT_FALSE(MatchFinder::HasMatchable(Cells("L1 S R1 R2")));
  EXPECT_TRUE(MatchFinder::HasMatchable(Cells("L2 L1 S R1 R2")));
  EXPECT_TRUE(MatchFinder::HasMatchable(Cells("L1 S R1 T1")));
  EXPECT_TRUE(MatchFinder::HasMatchable(Cells("S B1 B2 L1")));
}

using ArrangementTest = MatchTest;

TEST_F(ArrangementTest, BoardsHaveAMoveButNoMatch) {
  for (const int rows : {5, 9}) {
    StartEvent(ESingleGameType::ChallengeMode, rows, 6);
    const auto finder = Match3::MatchFinders[0];
    for (int deal = 0; deal < 200; ++deal) {
      const bool isEven = deal % 2 == 0;
      auto board = isEven ? BlockArranger().ArrangeV2() : BlockArranger().Arrange();
      ASSERT_EQ(std::ssize(board), rows * 6);
      finder->LastSuccessInitIndex = -1;
      ASSERT_FALSE(finder->HasMatchedBlockWithTypes(board));
      ASSERT_TRUE(Match3::HintFinders[0]->Find(board, true, true).IsNotNull());
      // Only ArrangeV2 deals, the even ones, promise equal shares, with any remainder going to the
      // lower colours: 54 cells give 11, 11, 11, 11 and 10, and 30 give 6 each.
      for (int colour = 1; isEven && colour <= 5; ++colour) {
        ASSERT_EQ(std::ranges::count(board, static_cast<EBlockType>(colour)),
                  (rows * 6 + 5 - colour) / 5);
      }
    }
    DisposeMatch();
  }
}

TEST_F(ArrangementTest, AStageThatCannotBeArrangedIsDealtEvenly) {
  StartMatch();
  // Three reds side by side in the top row are already a match, so no arrangement can keep them.
  for (const int cell : {0, 1, 2})
    StageDataManager::Current().SetBlockTypeAt(cell, EBlockType::NormalRed);
  Testing::ExpectError("initial block data is null");
  Match3::Blocks[0]->Data->InitBlocks();
  EXPECT_EQ(Match3::Blocks[0]->GetBlockCountByType(EBlockType::NormalRed), 6);
}

TEST_F(ArrangementTest, TooFewOfEveryColourAreRecolouredToThree) {
  using enum EBlockType;
  StartMatch();
  // Four blocks for four cells: one is recoloured to bring green from 2 to 3, and the other 26 of
  // the 30 cells stay Random. Two cells cannot hold three of a colour, so the last call returns an
  // empty board.
  const auto board = BlockArranger().ArrangeWith(
      {0, 1, 2, 8}, {{NormalRed, 1}, {NormalGreen, 2}, {NormalBlue, 1}});
  EXPECT_EQ(std::ranges::count(board, NormalGreen), 3);
  EXPECT_EQ(std::ranges::count(board, Random), 26);
  EXPECT_TRUE(BlockArranger().ArrangeWith({0, 1}, {{NormalRed, 1}, {NormalBlue, 1}}).empty());
}

using HintTest = MatchTest;

TEST_F(HintTest, LongMatchesComeFirstAndBoxedBlocksStay) {
  StartMatch();
  const auto hints = Match3::HintFinders[0];
  SetBoard("");
  EXPECT_TRUE(hints->Find(false).IsNull());

  // Moving 3 to 2 lines up three yellows; moving 20 to 26 fills the gap in the bottom row and
  // lines up five reds. Find takes the first, FindBest the second.
  SetBoard(
      "y y . y . . "
      ". . . . . . "
      ". . . . . . "
      ". . r . . . "
      "r r . r r . ");
  EXPECT_TRUE(hints->Find(false).IsSameTarget(3, 2));
  const HintInfo best = hints->FindBest(-1);
  EXPECT_TRUE(best.IsSameTarget(20, 26));
  EXPECT_EQ(best.GalaxyScore, 5);

  Block(20).HasHacked = true;
  EXPECT_FALSE(hints->FindBest(-1).IsSameTarget(20, 26));
}

TEST_F(HintTest, TheStrongestScoringSparesHighTowers) {
  StartMatch();
  // The match as it stands once the block of cell 3 has moved into cell 2, which is why the
  // layouts leave cell 2 without a red.
  const BlockRemovalData match{.Type = NORMAL_3, .SrcIndex = 2, .Indexes = {2, 1, 0}};
  const int rareness = Statics::Instance()->GetBlockSkillType(decks[0][0])->Rareness;
  const std::pair<const char*, int> cases[] = {
      {"r r2 . r", 330 + rareness}, {"r5 r . r6", -1}, {"r7 r . r", 0}};
  for (const auto& [layout, score] : cases) {
    SetBoard(layout);
    EXPECT_EQ(HintScoreCalcLv3().GetDamageScore(0, match, 3, 2), score) << layout;
  }
}

}  // namespace
}  // namespace Lumaris
