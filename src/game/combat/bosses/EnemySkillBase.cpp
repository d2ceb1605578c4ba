/*
 * Drives a boss's skill as a loop: wait out a cool time and any pause, check that an attack is
 * possible, stop the boss, attack, let it go on. Subclasses fill in the parsing and the attack,
 * and those that spoil cells share the counting and the limit kept here. Where a boss's stands are
 * told by the other side, they pass through a separate lock with its own timeout. Initialize has
 * to come before Process, which ends at once while no cool times are read.
 */
#include "game/combat/bosses/EnemySkillBase.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/combat/bosses/EnemyBossBox.h"
#include "game/combat/bosses/EnemyBossMeteo.h"
#include "game/combat/bosses/EnemyBossMortar.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/match/Match3.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/input/BlockTouchController.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/realtime/RelayWrapper.h"

namespace Lumaris {
namespace {

constexpr int DefaultMaxCount = 10;

GameManager::EStatus GameStatus() { return GameManager::Instance()->Status; }

// Runs whenever the guard's scope ends, which may be after the touch controller is gone, hence the
// null check.
void GiveTouchBack() {
  if (Match3::Touch) Match3::Touch->SetTouchEnable(true);
}

Task<> PlayOnCell(EEffectType effectType, int groupId, int cell) {
  const Ref<Node> layer = Match3::Effects[groupId]->EffectLayerTransform;
  const Ref<ParticleEffect> effect = co_await ParticleEffect::PlayAsync(effectType, layer, true);
  if (effect) effect->GetNode()->SetLocalPosition(IndexUtil::ToPosition(cell));
}

}  // namespace

Owned<EnemySkillBase> EnemyDataExtensions::CreateSkillController(EEnemyType type) {
  switch (type) {
    case EEnemyType::BossMeteo: return MakeOwned<EnemyBossMeteo>();
    case EEnemyType::BossChill: return MakeOwned<EnemyBossChill>();
    case EEnemyType::BossMortar: return MakeOwned<EnemyBossMortar>();
    case EEnemyType::BossHack: return MakeOwned<EnemyBossHack>();
    default: return nullptr;
  }
}

std::string EnemyDataExtensions::GetSkillInfo(EEnemyType type) {
  const auto row = StaticsExtensions::Get(Statics::Instance()->Enemy, type);
  return row ? row->GetSkillInfoByGameType() : "";
}

void EnemySkillBase::Initialize(int groupId, Ref<EnemyObject> target, std::string_view skillInfo) {
  SetGroup(groupId);
  // Read before `target` is moved from.
  EnemyId = target->Id;
  BossEnemyObject = std::move(target);
  // The boss is set by now because parsing may log its type.
  ParseData(Json::Parse(skillInfo));
  ParticleEffect::PlayOnEnemyAsync(_aura, BossEnemyObject, 0, true);
}

Task<> EnemySkillBase::Process() {
  // `attacks` grows only when an attack starts, so a skipped one waits the same entry again. With
  // "8,5" the first wait is 8 s and every later one 5 s.
  for (int attacks = 0; !_coolTimeInfo.empty();) {
    const int seconds = TruncateToInt(EntryFor(_coolTimeInfo, attacks));
    // Saturates, as a huge entry times 1000 would overflow an int.
    if (co_await PlayClock::DelayMs(GroupId, SaturatingMultiply(seconds, 1000))) co_return;
    if (co_await WaitOutPause()) co_return;
    if (!CanAttack()) continue;

    PreAttack();
    SetBossMovable(false, _sharesLock);
    co_await Attack(attacks++);
    // Once the boss or the match is over, the lock is left alone and no word goes to the peer.
    if (AsyncCancelAction()) co_return;
    SetBossMovable(true, _sharesLock);
  }
}

bool EnemySkillBase::AsyncCancelAction() const {
  if (!BossEnemyObject || BossEnemyObject->Destroyed || !Match3::Initialized) return true;
  return GameStatus() == GameManager::EStatus::InGameEnd ||
         GameStatus() == GameManager::EStatus::Lobby;
}

Task<bool> EnemySkillBase::WaitOutPause() {
  while (!AsyncCancelAction() && GameStatus() != GameManager::EStatus::InGamePlaying) {
    if (co_await TaskExtension::Yield()) co_return true;
  }
  co_return AsyncCancelAction();
}

// The board may start moving again during a pause, so both waits repeat until the board is still
// at rest after the second.
Task<bool> EnemySkillBase::AwaitAttackChance() {
  do {
    if (co_await Match3::Stables[GroupId]->AwaitStable()) co_return true;
    if (co_await WaitOutPause()) co_return true;
  } while (!Match3::Stables[GroupId]->IsStable());
  // The one who picks may have changed meanwhile: an old master paused, or standing still, as the
  // role passed boxed cells when it went on, and told of them, which the new master's copy did not
  // show, while its own boss attacked as well.
  co_return !DecidesHere();
}

void EnemySkillBase::PreAttack() {
  ObserverManager::Instance()->Notify(EObserverKey::Match3BlockCancelSwitch);
}

void EnemySkillBase::SetBossMovable(bool movable, bool sendRemote) const {
  BossEnemyObject->MoveLock(movable, EMoveLockBy::BossUseSkill);
  if (sendRemote)
    RelayWrapper::SetBossMovable(GroupId, EnemyId, movable, EMoveLockBy::BossUseSkill);
}

void EnemySkillBase::StandAsTold(bool stands) {
  if (!stands) {
    // A word to go on without a stand is ignored, such as one that comes after the timeout already
    // ended it.
    if (!std::exchange(_isStandingAsTold, false)) return;
    // Makes the pending timer stale: stand 1 ends and the count is 2, the next stand is 3, and the
    // timer holding 1 wakes and does nothing.
    ++_toldStands;
    _toldStandEnded = PlayClock::Now(GroupId);
    BossEnemyObject->MoveLock(true, EMoveLockBy::BossUseSkill);
    return;
  }
  // A repeated word does not prolong the stand, whose time limit runs from the first.
  if (_isStandingAsTold) return;
  float coolSeconds = 0;
  if (!_coolTimeInfo.empty()) {
    coolSeconds = static_cast<float>(TruncateToInt(std::ranges::min(_coolTimeInfo)));
  }
  // With cool times "8,5" and a stand that ended at 100, the next is taken from 100 + 5 - 1 = 104.
  // The far negative start value lets the first one through.
  if (PlayClock::Now(GroupId) < _toldStandEnded + coolSeconds - ToldStandJitter) return;
  _isStandingAsTold = true;
  BossEnemyObject->MoveLock(false, EMoveLockBy::BossUseSkill);
  EndToldStand(++_toldStands);
}

Task<> EnemySkillBase::EndToldStand(int stand) {
  if (co_await PlayClock::DelayMs(GroupId, MaxToldStandMs)) co_return;
  if (stand != _toldStands || AsyncCancelAction()) co_return;
  StandAsTold(false);
}

bool EnemySkillBase::DecidesHere() const { return IsLocalBoard() || GameConfig::LocalTest; }

// The caller must keep the result: dropped, it would give touch back at once.
ScopeGuard<void (*)()> EnemySkillBase::BlockTouch() {
  Match3::Touch->SetTouchEnable(false);
  return ScopeGuard(&GiveTouchBack);
}

void EnemySkillBase::DisplaySmokeOnBoss() const {
  ParticleEffect::PlayOnEnemyAsync(_smoke, BossEnemyObject, 0, true);
}

void EnemySkillBase::DisplaySmokeOnBlock(EEffectType smoke, int groupId, int cell) {
  // Spawned on the board's effects, since a strike told by the owner may come when no boss is left
  // here to hold the task.
  Spawn(*Match3::Effects[groupId], [&] { return PlayOnCell(smoke, groupId, cell); });
}

std::vector<float> EnemySkillBase::ReadList(const Json& info, std::string_view key,
                                            std::string_view fallback) {
  std::vector<float> list;
  for (const std::string& piece : Split(info.GetText(key, fallback), ',')) {
    // Skipped pieces close up the list: "3,x,5" gives 3 and 5, so the second attack uses 5.
    if (const auto number = ParseFloat(piece)) list.push_back(*number);
  }
  return list;
}

float EnemySkillBase::EntryFor(const std::vector<float>& list, int attackIndex) {
  // For 1, 2, 4 the attacks 0, 1, 2, 3 get 1, 2, 4, 4.
  return list.empty() ? 0 : list[std::min<size_t>(attackIndex, list.size() - 1)];
}

void EnemyCellSkillBase::ParseCounts(const Json& info) {
  // A missing key means one cell per attack; a list without numbers leaves it empty, and CanAttack
  // then refuses every attack.
  _countInfo = ReadList(info, "count", "1");
  _maxCount = ReadMaxCount(info);
  if (_countInfo.empty())
    Log::Error("[EnemySkill] The count of {} holds no number", BossEnemyObject->EnemyData.Type);
}

int EnemyCellSkillBase::ReadMaxCount(const Json& info) {
  return info.GetInt("max", DefaultMaxCount);
}

bool EnemyCellSkillBase::CanAttack() const {
  return !_countInfo.empty() && CountSpoiledCells() < _maxCount;
}

int EnemyCellSkillBase::GetAttackCount(int attackIndex) const {
  // Counted after the wait for a resting board, so boxes that melted meanwhile free their room.
  return std::min(TruncateToInt(EntryFor(_countInfo, attackIndex)),
                  _maxCount - CountSpoiledCells());
}

// Takes a copy because the draw removes what it picks.
std::vector<int> EnemyCellSkillBase::DrawCells(std::vector<int> candidates, int count) {
  return ProjectExtensionMethod::GetRandomValueAndRemove(candidates, count);
}

void EnemyCellSkillBase::NotifyCellsChanged(EObserverKey key, int groupId,
                                            const std::vector<int>& cells) {
  ObserverManager::Instance()->NotifyGroupOnly(EObserverKey::Match3HintResetRequired, groupId);
  ObserverManager::Instance()->NotifyGroupOnlyByValue(key, groupId, cells);
}

}  // namespace Lumaris
