/*
 * Shows an effect on the cells that towers of this skill buff. Board events and a timed loop only
 * set _dirty, and Update then makes a single pass over the board, however many changes came in.
 * The pass adds or drops each cell's entry in _effects, and ShowEffect fills a new entry once its
 * effect has loaded. SetRange has to run first: while _rangeList is empty, no tower reaches any
 * cell.
 */
#include "game/skills/buffs/BuffBlockSkillControllerBase.h"

#include <array>
#include <utility>

#include "game/data/records/RuleRecords.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"

namespace Lumaris {
namespace {

/// Catches the changes that no event announces, such as a box that melts.
constexpr int RefreshMs = 1000;

constexpr std::array BoardChanges{
    EObserverKey::Match3BlockLocationUpdateBeginBySliding, EObserverKey::Match3OnStableByGroup,
    EObserverKey::Match3ShuffleItemUsed, EObserverKey::Match3ShuffleCompleteByItem,
    EObserverKey::Match3BlockPostSwitch};

}  // namespace

void BuffBlockSkillControllerBase::Init(int groupId, EBlockSkillType skillType,
                                        const StaticBlockSkill& row) {
  // Comes before the registration, because OnReceive looks up towers by GroupId and SkillType.
  BlockSkillControllerBase::Init(groupId, skillType, row);
  for (const EObserverKey key : BoardChanges) ObserverManager::Instance()->Register(this, key);
  RefreshLoop();
}

void BuffBlockSkillControllerBase::Clear() {
  _dirty = false;
  // A ShowEffect that is still waiting then finds no entry for its cell and returns its effect to
  // the pool, unless the cell is buffed again first.
  _effects.clear();
}

void BuffBlockSkillControllerBase::Dispose() {
  Clear();
  StopWork();
  ObserverManager::Instance()->Unregister(this);
}

// Not awaited by Init; it runs beside the game until Delay returns true.
Task<> BuffBlockSkillControllerBase::RefreshLoop() {
  while (!co_await TaskExtension::Delay(RefreshMs)) _dirty = true;
}

void BuffBlockSkillControllerBase::OnReceive(EObserverKey key, Hashtable& param) {
  const bool isSlide = key == EObserverKey::Match3BlockLocationUpdateBeginBySliding;
  // A slide counts only if the reported cell holds a tower of this skill; the other events always
  // ask for a pass.
  if (!isSlide || GetOwnTowerAt(param.Get(key, -1))) _dirty = true;
}

void BuffBlockSkillControllerBase::Update() {
  // The flag is reset before the pass, so a change reported during it is kept for the next Update.
  if (std::exchange(_dirty, false)) UpdateEffects();
}

void BuffBlockSkillControllerBase::SetRange(int range) {
  _rangeList.clear();
  // GetTowersReaching uses a cell's index as its place in this list, so AllIndexes has to run
  // upwards from 0 without gaps.
  for (const int cell : IndexUtil::AllIndexes())
    _rangeList.push_back(IndexUtil::GetAdjacentIndexes(cell, range, range, true));
}

BlockDataPtr BuffBlockSkillControllerBase::GetOwnTowerAt(int index) const {
  const Ref<BlockWrapper> blocks = Match3::Blocks[GroupId];
  BlockDataPtr block = blocks ? blocks->DataAt(index) : nullptr;
  return block && block->IsTower() && block->SkillType == SkillType ? block : nullptr;
}

std::vector<BlockDataPtr> BuffBlockSkillControllerBase::GetTowersReaching(int index) const {
  if (index < 0 || index >= std::ssize(_rangeList)) return {};
  std::vector<BlockDataPtr> towers;
  for (const int cell : _rangeList[index]) {
    if (BlockDataPtr tower = GetOwnTowerAt(cell)) towers.push_back(std::move(tower));
  }
  return towers;
}

bool BuffBlockSkillControllerBase::CheckEffectActiveAt(int index) const {
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(index);
  // Towers of this skill show no effect themselves, even within reach of one another.
  if (!block || !IsNormalBlock(block->Type) || GetOwnTowerAt(index)) return false;
  for (const BlockDataPtr& tower : GetTowersReaching(index)) {
    if (tower->HasIceBox) return false;
    if (!Match3::Obstacles[GroupId]->HasObstacleAt(tower->Index)) return true;
  }
  return false;
}

void BuffBlockSkillControllerBase::UpdateEffects() {
  for (int cell = 0; cell < StageData::BlockTotal; ++cell)
    UpdateEffect(cell, CheckEffectActiveAt(cell));
}

void BuffBlockSkillControllerBase::UpdateEffect(int index, bool hasEffect) {
  if (hasEffect) {
    // The empty entry marks the cell as requested, so later passes do not ask for a second effect
    // while the first one loads.
    if (_effects.try_emplace(index).second) ShowEffect(index);
  } else if (const auto entry = _effects.extract(index)) {
    Match3Pool::ParticleEffect()->Push(entry.mapped().Lock());
  }
}

Task<> BuffBlockSkillControllerBase::ShowEffect(int index) {
  const Ref<Node> layer = Match3::Effects[GroupId]->EffectLayerTransform;
  const Ref<ParticleEffect> effect = co_await ParticleEffect::PlayAsync(_effectType, layer, false);
  if (!effect) co_return;
  // The cell may have lost its buff meanwhile, or have been served by a later request.
  const auto entry = _effects.find(index);
  // If cell 5 gains, loses and regains its buff during loading, two requests wait for one entry.
  // The first to finish fills it, and the second finds it taken and gives its effect back.
  if (entry == _effects.end() || entry->second)
    co_return Match3Pool::ParticleEffect()->Push(effect);
  effect->GetNode()->SetLocalPosition(IndexUtil::ToPosition(index));
  entry->second = effect;
}

}  // namespace Lumaris
