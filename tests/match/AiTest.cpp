/*
 * Lays out boards from strings and checks what the computer opponent makes of them: the skills it
 * draws, the tower it picks for a galaxy block, and whether its turn changes board 1. The turn
 * tests hand a level to the fixture, which plays one turn, lets the board settle and compares it
 * with its earlier state. Tests that alter the shared sheet or the tutorial flag put them back at
 * their end.
 */
#include "support/MatchTest.h"

#include "game/combat/points/Match3PointController.h"
#include "game/data/statics/Statics.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/match/ai/AISystem.h"
#include "game/match/ai/AiPlayer.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {
namespace {

class AiTest : public MatchTest {
 protected:
  /// Whether the level did anything to board 1 in one turn.
  bool Moves(AiPlayerBase& level) {
    // Ids are compared cell by cell, so a swap that returns for want of a match counts as no move,
    // while a shuffle counts as one.
    const BlockStatus before = Match3::Blocks[1]->GetCurrentBlockStatus(true);
    Await(level.PlayRoutine());
    Settle();
    return Match3::Blocks[1]->GetCurrentBlockStatus(true).BlockIds != before.BlockIds;
  }
};

TEST_F(AiTest, AComputerDeckIsDrawnFromTheSkillsTheSheetHas) {
  Statics& statics = *Statics::Instance();
  const auto kept = statics.BlockSkill.AllRows();
  // Only seven rows are left, with gaps among them.
  for (const int id : statics.BlockSkill.Keys()) {
    if (id % 7 != 0) statics.BlockSkill.Remove(id);
  }
  for (int round = 0; round < 20; ++round) {
    AISystem::Instance()->UpdateSkillList();
    ASSERT_EQ(AISystem::Instance()->SkillTypes.size(), 5U);
    for (const auto& [colour, skill] : AISystem::Instance()->SkillTypes) {
      EXPECT_TRUE(statics.GetBlockSkillType(skill)) << ToInt(skill);
    }
  }
  statics.BlockSkill.SetRows(kept);
}

TEST_F(AiTest, GalaxyPowerGoesToTheLastOfTheHighestTowers) {
  StartMatch(EGameType::Pvp);
  // Cells 8 and 13 both hold level 3, and the later wins. The pair is the tower's cell, then the
  // galaxy block's; with no tower the first is -1.
  SetBoard(". r2 . . . . . G y3 . . . . r3", 1);
  EXPECT_EQ(AISystem::CheckGalaxyPower(), std::pair(13, 7));
  SetBoard(". . . . . . . G", 1);
  EXPECT_EQ(AISystem::CheckGalaxyPower(), std::pair(-1, 7));
}

TEST_F(AiTest, ABoardWithoutAMoveIsShuffledForFree) {
  StartMatch(EGameType::Pvp);
  SetBoard("", 1);
  SetPoints(50, 1);
  AiPlayerLevel1 level;
  EXPECT_TRUE(Moves(level));
  EXPECT_EQ(Match3::Points[1]->Point, 50);
}

TEST_F(AiTest, TheTutorialOpponentStaysWellBehind) {
  StartMatch(EGameType::Pvp);
  AiPlayerLevelTutorial level;
  SetBoard("r r . r . y5", 1);
  SetBoard("r7 y3");
  // Board 1 has a match open both times; only the higher towers on board 0 let the level take it.
  EXPECT_FALSE(Moves(level));
  SetBoard("r7 y7 r6");
  EXPECT_TRUE(Moves(level));
}

TEST_F(AiTest, LevelThreeWaitsThreeTurnsForACrowd) {
  decks[1][0] = EBlockSkillType::Storm;
  StartMatch(EGameType::Pvp);
  SetBoard("r r . r", 1);
  AiPlayerLevel3 level;
  for (const bool moves : {false, false, false, true}) EXPECT_EQ(Moves(level), moves);
}

TEST_F(AiTest, ATutorialDeckIsAlwaysFiveDifferentSkills) {
  TutorialManager::IsTutorial = true;
  AISystem::Instance()->SetAiData("room");
  const PlayerInfo& card = Server::Instance()->Relay->RemotePlayerInfo;
  EXPECT_EQ(card.SkillTypes.size(), 5u);
  EXPECT_EQ(card.SkillLevels.size(), 5u);
  TutorialManager::IsTutorial = false;
}

}  // namespace
}  // namespace Lumaris
