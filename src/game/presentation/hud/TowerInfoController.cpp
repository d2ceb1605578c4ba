/*
 * Opens and closes the explanation of one tower on the local board. Opening moves its view to the
 * highest layer, focuses enemies, requests a marker from the effect pool and notifies observers;
 * hiding takes these back. The marker arrives asynchronously, so it is kept only while
 * IsDisplaying still holds. _targets records who was given focus, so that it can be released
 * later.
 */
#include "game/presentation/hud/TowerInfoController.h"

#include <utility>

#include "engine/lifetime/Ref.h"
#include "engine/scene/Node.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {
namespace {

constexpr int Local = Match3Config::LocalUserGroupId;

void ForEachEnemyInReach(const Match3EnemyController::EnemyAction& action) {
  if (Match3Config::IsCoOpMode()) {
    Match3::Enemies[Local]->ForEachAllEnemies(action);
  } else {
    Match3::Enemies[Local]->ForEachAttackableEnemies(action);
  }
}

ITowerInfoFocusable* AsFocusable(const Ref<Component>& target) {
  return dynamic_cast<ITowerInfoFocusable*>(target.Get());
}

}  // namespace

void TowerInfoController::DisplayTowerInfo(int blockIndex) {
  // These checks stand before the first change of state, so a refused index leaves nothing lifted
  // and sends no notification.
  if (blockIndex < 0) return;
  const BlockDataPtr block = Match3::Blocks[Local]->GetBlockDataAtOrMovingTo(blockIndex);
  if (!block || block->Level <= 0) return;
  const auto skill = Match3::Skills[Local]->GetController(block->SkillType);
  if (!skill) return;

  IsDisplaying = true;
  // Looked up by the block's own Index, not blockIndex, because the block may still be moving
  // there.
  _target = Match3::Blocks[Local]->ViewAt(block->Index);
  if (_target) {
    ExtensionMethod::ChangeLayersRecursively(_target->GetNode(),
                                             Match3Config::SortingLayerMatch3Highest);
  }
  ForEachEnemyInReach([this](Ref<EnemyObject> enemy) { AddTarget(enemy); });
  ShowMarker(blockIndex);
  ObserverManager::Instance()->Notify(
      EObserverKey::Match3UiDisplayTowerInfo,
      Hashtable{{"index", block->Index}, {"data", skill->GetTowerInfo(*block)}});
}

Task<> TowerInfoController::ShowMarker(int blockIndex) {
  const Ref<AnimationEffect> marker =
      co_await Match3Pool::Effect()->Get(EEffectType::TowerInfoTargetEffect);
  if (!marker) co_return;
  // During the wait the info may have been hidden, or another call may have set its marker; this
  // one then goes back to the pool.
  if (!IsDisplaying || _effect) co_return Match3Pool::Effect()->Push(marker);
  _effect = marker;
  ExtensionMethod::SetParentAndLocalPosition(marker->GetNode(),
                                             Match3::Effects[Local]->UpperEffectLayerTransform,
                                             IndexUtil::ToPosition(blockIndex));
  marker->SetActive(true);
}

void TowerInfoController::HideTowerInfo() {
  IsDisplaying = false;
  // Not only those in reach now: one may have left it while it was lifted.
  for (const Ref<Component>& target : std::vector(_targets)) {
    // RemoveTarget erases from _targets, so the loop walks a copy. Targets that are not enemies
    // stay listed and focused until RemoveTarget is called for them.
    if (target.As<EnemyObject>()) RemoveTarget(target);
  }
  if (const Ref<BlockObject> tower = std::exchange(_target, nullptr)) {
    ExtensionMethod::ChangeLayersRecursively(tower->GetNode(), Match3Config::SortingLayerDefault);
  }
  // Emptying _effect lets the next ShowMarker keep its marker. One still being fetched is not here
  // yet; ShowMarker returns it itself.
  if (const auto marker = std::exchange(_effect, {}).Lock()) Match3Pool::Effect()->Push(marker);
  ObserverManager::Instance()->Notify(EObserverKey::Match3UiHideTowerInfo);
}

void TowerInfoController::AddTarget(Ref<Component> target) {
  ITowerInfoFocusable* focusable = AsFocusable(target);
  if (!focusable) return;
  _targets.push_back(std::move(target));
  focusable->SetTowerInfoFocus();
}

void TowerInfoController::RemoveTarget(Ref<Component> target) {
  // Only a listed target is released, so a second removal does nothing. The cast goes unchecked
  // because AddTarget lists nothing that fails it.
  if (std::erase(_targets, target) > 0 && target) AsFocusable(target)->ReleaseTowerInfoFocus();
}

bool TowerInfoController::IsDisplayingBlock(Ref<BlockObject> block) const {
  return IsDisplaying && _target && block == _target;
}

bool TowerInfoController::IsDisplayingBlock(int blockObjectId) const {
  return IsDisplaying && _target && _target->Id == blockObjectId;
}

}  // namespace Lumaris
