/*
 * Checks when the in-match test panel shows and what its buttons do to a running match.
 */
#include "game/app/GameManager.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/match/Match3Controller.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

class TestPanelTest : public CombatTest {};

TEST_F(TestPanelTest, NeverShowsInTheLiveService) {
  // The panel is switched on here, so only the live service type can be what hides it.
  SetSystem(StaticSystem::DevIngameTestUi, 1);
  VmGameConfig::SetServiceType(EServiceType::Service);
  StartMatch(EGameType::Pvp);
  EXPECT_FALSE(IsVisible("btnWinPvp"));
  VmGameConfig::SetServiceType(EServiceType::Dev);
}

TEST_F(TestPanelTest, ForcesAMatchAlong) {
  SetSystem(StaticSystem::DevIngameTestUi, 1);
  StartMatch(EGameType::Pvp);
  const Ref<EnemyObject> mine = AddStandingEnemy({200, 560});
  // The last argument puts this enemy on group 1, the remote side that the button clears.
  const Ref<EnemyObject> theirs = AddStandingEnemy({200, 560}, 1000, EEnemyType::Normal, 1);
  Do("tap btnRemoveRemote");
  EXPECT_TRUE(theirs->Destroyed);
  EXPECT_FALSE(mine->Destroyed);

  // Both buttons are toggles: the first pass turns free move and pause on, the second turns them
  // off again.
  for (const bool isOn : {true, false}) {
    Do("tap btnFreeMove\ntap btnPause");
    EXPECT_EQ(Match3TestController::FreeMove, isOn);
    EXPECT_EQ(GameManager::Instance()->Status == GameManager::EStatus::InGamePause, isOn);
  }
}

}  // namespace
}  // namespace Lumaris
