/*
 * Wires a panel of test buttons to the running match: free moves, removing the leading enemy on
 * either board, pausing, and ending the game for one side or the other. On awake it places itself
 * for the current mode and labels the client as host, guest or local. The free-move flag lives in
 * Match3TestController, and the panel only mirrors it.
 */
#include "game/presentation/devtools/Match3TestUi.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Controller.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/stage/StageData.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {
namespace {

constexpr int Local = Match3Config::LocalUserGroupId;
constexpr int Remote = Match3Config::RemoteUserGroupId;

constexpr Vec2 CoOpPosition{-50, 420};
constexpr Vec2 SoloEventPosition{-50, -260};
constexpr Vec2 DefaultPosition{-50, -161};

// Cells are searched in index order, skipping empty ones and blocks of other kinds. The result is
// null if no normal block is found.
BlockDataPtr FindFirstNormalBlock(int groupId) {
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    const BlockDataPtr block = Match3::Blocks[groupId]->DataAt(cell);
    if (block && BlockTypeExtension::IsNormalBlock(block->Type)) return block;
  }
  return nullptr;
}

// In a state that is neither paused nor playing, the button does nothing.
void TogglePause() {
  const Ref<GameManager> game = GameManager::Instance();
  if (game->Status == GameManager::EStatus::InGamePause) {
    game->ResumeGame(true);
  } else if (game->IsPlaying()) {
    game->PauseGame(true);
  }
}

}  // namespace

bool Match3TestUi::IsEnabled() {
  // The sheet's value must be exactly 1; any other leaves the panel off.
  return !VmGameConfig::IsLive() &&
         StaticsExtensions::GetSystem(StaticSystem::DevIngameTestUi, 0) == 1;
}

void Match3TestUi::BindFields(Fields& fields) {
  BIND(rtContainer, btnFreeMove, btnRemoveLocal, btnRemoveRemote, btnPause, btnFail, btnWinPvp,
       txtFreeMove, txtMasterOrSlave);
}

void Match3TestUi::OnAwake() {
  Place();
  btnFreeMove->Clicked.Subscribe(this, [this] {
    Match3TestController::FreeMove = !Match3TestController::FreeMove;
    // The flag changes nothing on screen by itself, so the label is recoloured after each toggle.
    ShowFreeMove();
  });
  btnRemoveLocal->Clicked.Subscribe(this, [] { RemoveAheadEnemyByGroup(Local); });
  btnRemoveRemote->Clicked.Subscribe(this, [] { RemoveAheadEnemyByGroup(Remote); });
  btnPause->Clicked.Subscribe(this, TogglePause);
  // Fail ends the game with the remote group, and the win button below with the local one.
  btnFail->Clicked.Subscribe(this, [] { GameManager::Instance()->EndGame(Remote); });
  btnWinPvp->Clicked.Subscribe(this, [] { GameManager::Instance()->EndGame(Local); });
  // The flag is static and may already be on when the panel wakes, so the label is coloured once
  // here.
  ShowFreeMove();

  // Outside a local test the label follows the relay's master client. A local test has its own
  // label instead.
  if (!GameConfig::LocalTest) return SetMasterOrSlave(RelayNetwork::IsMasterClient());
  if (!VmGameConfig::IsLive()) txtMasterOrSlave->SetText("Local");
}

void Match3TestUi::Place() {
  const bool isCoOp = Match3Config::IsCoOpMode();
  // Both anchors get this one point, so the container keeps its own size. It hangs on the right
  // edge, halfway up in co-op and at the top otherwise.
  const Vec2 anchor{1, isCoOp ? 0.5f : 1};
  const Vec2 fromTop = Match3Config::IsSoloEvent() ? SoloEventPosition : DefaultPosition;
  rtContainer->SetAnchors(anchor, anchor);
  rtContainer->SetAnchoredPosition(isCoOp ? CoOpPosition : fromTop);
}

void Match3TestUi::ShowFreeMove() {
  txtFreeMove->SetColor(Color::FromHex(Match3TestController::FreeMove ? 0xFF0000 : 0x000000));
}

void Match3TestUi::SetMasterOrSlave(bool isMaster) {
  if (!VmGameConfig::IsLive()) txtMasterOrSlave->SetText(isMaster ? "Host" : "Guest");
}

void Match3TestUi::RemoveAheadEnemyByGroup(int groupId) {
  // A group beyond the player count is turned away before it is used as an index below.
  if (groupId >= Match3Config::PlayerCount) return;
  const EnemyList enemies = Match3::Enemies[groupId]->GetAttackableEnemies();
  if (enemies.empty()) return;
  const BlockDataPtr block = FindFirstNormalBlock(groupId);
  // The damage equals the Hp in the enemy's own data, so that one hit is enough. It is credited to
  // the block found above, or to no skill and block -1 when the board has none.
  enemies.front()->Hit({.AttackDamage = enemies.front()->EnemyData.Hp,
                        .HitBy = EEnemyHitBy::Block,
                        .SrcBlockSkillType = block ? block->SkillType : EBlockSkillType::None,
                        .SrcBlockId = block ? block->BlockId : -1,
                        .GroupId = groupId});
}

}  // namespace Lumaris
