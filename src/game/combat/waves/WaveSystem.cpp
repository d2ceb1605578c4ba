#include "game/combat/waves/WaveSystem.h"

#include <algorithm>
#include <utility>

#include "base/Enum.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/WireValue.h"
#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/ServerCheck.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/server/Server.h"

namespace Lumaris {
namespace {

namespace Key = RelayHelper::CustomProperty;

constexpr double ChallengeStartDelay = MatchRules::ChallengeStartWaitSeconds;
constexpr int FirstGameTutorialHp = 30;
/// Child enemies come no earlier in their wave than this.
constexpr float EarliestChildTime = 1;
/// Stands for a child enemy's spawn interval, of which the co-op partner's comes half later.
constexpr float ChildDelay = 1;
/// Far more than any match lasts; the room's number is the peer's to write.
constexpr int MaxPhaseIndex = 10'000;
/// Far beyond any match, whose waves take seconds each; a room that says more is not believed.
constexpr int MaxWaveIndex = 100'000;
/// As the engine's own timed waits allow, so that a gap of play ends in the frame that a wait
/// would.
constexpr double WakeUpTolerance = 1e-6;

const char* StepKeyOf(int groupId) {
  return RelayHelper::IsLowerActorNumberByGroupId(groupId) ? Key::WaveStepLowerActor
                                                           : Key::WaveStepHigherActor;
}

int ReadRemovedBossCount() {
  const char* key = Key::RemovedBossCountCoop;
  if (!Match3Config::IsCoOpMode()) {
    key = RelayHelper::IsLowerActorNumberByGroupId(0) ? Key::RemovedBossCountPvpLowerActor
                                                      : Key::RemovedBossCountPvpHigherActor;
  }
  return RelayHelper::GetRoomPropertyOr(key, 0, {0, MaxWaveIndex});
}

}  // namespace

void WaveSystem::Init() {
  Rejoin();
  ClearData();
}

void WaveSystem::Rejoin() {
  Step.assign(Match3Config::PlayerCount, EStep::Ready);
  _isPhaseRestored = false;
}

void WaveSystem::ClearData() {
  LastGameWave = _currentWave;
  RemovedBossCount = 0;
  _currentWave = 0;
  _enemiesToCome = 0;
  _mastersWave = 0;
  _mastersPhase = 0;
  _phaseIndex = 0;
  Resume();
  StopWork();
  if (std::exchange(_isRoulettePending, false)) PopupManager::Instance()->SetSystemDimmed(false);
}

bool WaveSystem::IsGameOver() {
  // Under the alert of the other's give-up too: a phase that ended as it came changed under the
  // alert, its roulette shut the alert and ended the match without the player's OK, and the waves
  // ran again behind it.
  return !Match3::Initialized || GameManager::Instance()->IsDecided();
}

bool WaveSystem::HasAnyGoalFallen() {
  bool hasFallen = false;
  GroupableObject::ForEachGroup(
      [&](int groupId) { hasFallen |= Match3::EndPoints[groupId]->GoalHp <= 0; });
  return hasFallen;
}

bool WaveSystem::CheckAllPlayerRemovedEnemies() {
  bool hasEnemies = false;
  GroupableObject::ForEachGroup([&](int groupId) {
    const Ref<Match3EnemyController> board = Match3::Enemies[groupId];
    hasEnemies |= board && board->HasEnemies();
  });
  return !hasEnemies;
}

Routine WaveSystem::WaitAllPlayerRemoveEnemiesRoutine(std::function<void()> callback) {
  if (!CheckAllPlayerRemovedEnemies()) co_await WaitFor(CheckAllPlayerRemovedEnemies);
  if (callback) callback();
}

Routine WaveSystem::WaitForNextPhase() {
  const int phase = _phaseIndex;
  // The side without authority goes by its own roads only once the master has seen both bosses
  // go, and else with the master's phase: its roads walk on its own frame clock, so behind a
  // master whose frames are starved they run ahead, and its copy of the master's boss reached the
  // goal and left its roads clear seconds before the master's did. Should the master go, this
  // side takes the role and goes by its own roads.
  const auto hasMasterSeenTheBossesGo = [] {
    bool gone = true;
    GroupableObject::ForEachGroup([&](int groupId) {
      const EStep step = RelayHelper::GetRoomPropertyOr(StepKeyOf(groupId), EStep::Wave);
      gone = gone && (step == EStep::Wait || step == EStep::End);
    });
    return gone;
  };
  co_await WaitFor([phase, hasMasterSeenTheBossesGo] {
    if (IsFollowingTheMaster() &&
        RelayHelper::GetRoomPropertyOr(Key::CurrentPhase, 0, {0, MaxPhaseIndex}) > phase) {
      return true;
    }
    return CheckAllPlayerRemovedEnemies() &&
           (!IsFollowingTheMaster() || hasMasterSeenTheBossesGo());
  });
  // Both ways may come to it, but a phase is left once.
  if (_phaseIndex == phase) GoToNextPhase();
}

int WaveSystem::GetLastEnemyHp() const { return CurrentDefenceData().GetEnemyHpAt(_currentWave); }

void WaveSystem::SetStep(EStep step) {
  std::ranges::fill(Step, step);
  WireTable properties;
  GroupableObject::ForEachGroup(
      [&](int groupId) { properties.Set(StepKeyOf(groupId), ToInt(step)); });
  RelayHelper::SetRoomProperty(std::move(properties), true);
}

void WaveSystem::SetStep(int groupId, EStep step, bool masterOnly) {
  SetWaveStepByRoomProperty(groupId, step);
  RelayHelper::SetRoomProperty(StepKeyOf(groupId), step, masterOnly);
}

void WaveSystem::SetWaveStepByRoomProperty(int groupId, EStep step) {
  if (groupId >= 0 && groupId < std::ssize(Step)) Step[groupId] = step;
}

bool WaveSystem::IsAnyBoardIn(EStep step) const {
  return std::ranges::find(Step, step) != Step.end();
}

void WaveSystem::Pause() {
  if (!std::exchange(_isPaused, true)) _pausedAt = Time::Now();
}

void WaveSystem::Resume() {
  if (std::exchange(_isPaused, false)) _pausedFor += Time::Now() - _pausedAt;
}

double WaveSystem::WaveTime() const { return (_isPaused ? _pausedAt : Time::Now()) - _pausedFor; }

WaitFor WaveSystem::WaitWaveSeconds(double seconds) const {
  const double end = WaveTime() + seconds;
  return WaitFor([this, end] { return WaveTime() >= end - WakeUpTolerance; });
}

void WaveSystem::StartNormalWave(int waveId) {
  if (TutorialManager::IsTutorial) Pause();
  _currentWave = waveId;
  SetStep(EStep::Wave);
  StopWaves();
  _waveRoutine = WaveRoutine(false);
}

void WaveSystem::StopWaves() {
  // A child wave belongs to the wave that drew it: none outlives a new start or a boss step.
  _waveRoutine.Stop();
  _spawnRoutine.Stop();
  _childrenWaveRoutine.Stop();
}

WaveSystem::WaveEnemyInfo WaveSystem::GetEnemyInfoAt(int waveId, bool rejoin) {
  const DefenceData& stage = CurrentDefenceData();
  int count = stage.GetRepeatCount(waveId);
  if (rejoin && RelayHelper::HasRoomProperty(Key::CurrentWaveEnemyCount)) {
    count = RelayHelper::GetRoomProperty(Key::CurrentWaveEnemyCount, count, {0, count});
  }
  const float delay = stage.GetEnemyDelayAt(waveId);
  const auto children = rejoin ? std::span<const DefenceEnemyData>() : stage.GetChildData(waveId);
  return {.EnemyData = {stage.GetEnemyTypeAt(waveId), stage.GetEnemyHpAt(waveId)},
          .EnemyHpDelta = Match3Config::IsCoopWaveStyle() ? stage.GetEnemyHpDeltaAt(waveId) : 0,
          .Delay = delay,
          .AllEnemyCount = count,
          .TotalTime = delay * static_cast<float>(count),
          .ChildData = {children.begin(), children.end()}};
}

Routine WaveSystem::WaveRoutine(bool rejoin) {
  if (Match3Config::IsSingleChallengeMode()) co_await WaitWaveSeconds(ChallengeStartDelay);
  const bool isCoopStyle = Match3Config::IsCoopWaveStyle();
  for (; !IsGameOver(); rejoin = false) {
    ServerCheck::ReportNewWave(_currentWave);
    const WaveEnemyInfo info = GetEnemyInfoAt(_currentWave, rejoin);
    const bool isBossWave = isCoopStyle && EnemyDataExtensions::IsBoss(info.EnemyData.Type);
    _enemiesToCome = isBossWave ? 0 : info.AllEnemyCount;
    if (!isBossWave) {
      _spawnRoutine = SpawnRoutine(info);
    } else if (!rejoin) {
      _spawnRoutine = CoOpBossWaveRoutine(_currentWave, info.EnemyData);
    } else {
      _spawnRoutine = WaitForRestoredEnemies();
    }
    if (!HasWaveEnded(isCoopStyle)) {
      co_await WaitFor([this, isCoopStyle] { return HasWaveEnded(isCoopStyle); });
    }
    if (IsBehindTheMaster()) {
      _spawnRoutine.Stop();
      _childrenWaveRoutine.Stop();
      // However far behind, a frame goes by between two waves.
      co_await NextFrame();
    }
    if (IsGameOver() || (isCoopStyle && HasAnyGoalFallen())) co_return;
    if (isCoopStyle) SetStep(EStep::Wave);
    if (isBossWave) {
      AdvancePhase();
      StageDataManager::Instance()->UpdateDefenceData();
    }
    AdvanceWave();
  }
}

bool WaveSystem::IsFollowingTheMaster() { return !RelayHelper::HasAuthority(); }

bool WaveSystem::HasWaveEnded(bool isCoopStyle) const {
  if (IsBehindTheMaster()) return true;
  if (_spawnRoutine.IsRunning() || (isCoopStyle && !CheckAllPlayerRemovedEnemies())) return false;
  return !IsFollowingTheMaster() || IsGameOver();
}

bool WaveSystem::IsBehindTheMaster() const {
  if (!IsFollowingTheMaster() || _mastersWave <= _currentWave) return false;
  // In co-op the phases go on with the waves; a versus side enters each phase by itself.
  return Match3Config::IsCoopWaveStyle() || _mastersPhase == _phaseIndex;
}

bool WaveSystem::OnMastersWave(int wave) {
  if (wave < 0 || wave > MaxWaveIndex) return false;
  _mastersWave = wave;
  // The master writes a phase before the waves of it.
  _mastersPhase = RelayHelper::GetRoomPropertyOr(Key::CurrentPhase, 0, {0, MaxPhaseIndex});
  // A versus side whose boss step began by its own count, the master having said nothing of its
  // countdown for a while, has no waves running to turn with the master's: the master's last wave
  // of the phase, begun late, is this side's too, on its screen and in what it claims.
  const bool isInTheBossStep =
      !Step.empty() && (Step.front() == EStep::BossAssemble || Step.front() == EStep::Boss);
  if (isInTheBossStep && !_waveRoutine.IsRunning()) CatchUpWithTheMaster();
  return true;
}

void WaveSystem::CatchUpWithTheMaster() {
  if (!IsBehindTheMaster()) return;
  _currentWave = _mastersWave - 1;
  AdvanceWave();
}

void WaveSystem::RestateWaves() {
  WireTable properties{{Key::CurrentPhase, _phaseIndex},
                       {Key::CurrentWave, _currentWave},
                       {Key::CurrentWaveEnemyCount, _enemiesToCome}};
  // This board's own step too, which its player may always write: the master writes it as each
  // step begins, and a match whose links broke as it began may have lost that word or never had it.
  const int own = Match3Config::LocalUserGroupId;
  if (own < std::ssize(Step)) properties.Set(StepKeyOf(own), ToInt(Step[own]));
  RelayHelper::SetRoomProperty(std::move(properties), false);
}

Routine WaveSystem::WaitForRestoredEnemies() { co_await WaitSeconds(RestoreSeconds); }

Routine WaveSystem::SpawnRoutine(WaveEnemyInfo info) {
  if (Match3Config::IsCoopWaveStyle()) co_await WaitWaveSeconds(Match3Config::WaveCoopDelay);
  // A run of empty waves must not hold up the frame.
  if (info.AllEnemyCount <= 0) co_await NextFrame();
  if (!info.ChildData.empty()) RunChildWave(_currentWave, info.ChildData, info.TotalTime);

  const bool isChallenge = Match3Config::IsSingleChallengeMode();
  const bool isLesson = TutorialManager::IsFirstGameTutorial() && _currentWave == 0;
  double catchUp = 0;
  for (int spawned = 0; spawned < info.AllEnemyCount; ++spawned) {
    while (IsPaused()) co_await NextFrame();
    if (isChallenge)
      info.EnemyData.Type = EnemyDataExtensions::ResolveRandomBoss(info.EnemyData.Type);

    EnemyData enemy = info.EnemyData;
    enemy.Hp = isLesson ? FirstGameTutorialHp
                        : SaturateToInt(enemy.Hp + int64_t{info.EnemyHpDelta} * spawned);
    enemy.OriginHp = enemy.Hp;
    SpawnEnemy(_currentWave, enemy, info.Delay);
    _enemiesToCome = info.AllEnemyCount - spawned - 1;
    RelayHelper::SetRoomProperty(Key::CurrentWaveEnemyCount, _enemiesToCome, true);

    // The challenge is scored by time, so late wake-ups must not add up. The gap is one of play:
    // a pause holds it, rather than let the next enemy come the moment play goes on.
    const double wakeUp = WaveTime() + info.Delay - catchUp;
    do {
      co_await NextFrame();
    } while (WaveTime() < wakeUp - WakeUpTolerance);
    if (isChallenge) catchUp = WaveTime() - wakeUp;
  }
}

void WaveSystem::SpawnEnemy(int waveId, const EnemyData& data, float delay) {
  if (!RelayHelper::HasAuthority() || !Match3::Initialized) return;
  std::vector<int> delaysMs(Match3Config::PlayerCount, 0);
  if (Match3Config::IsCoOpMode()) delaysMs[1] = TruncateToInt(delay * 500);
  const std::vector<int> ids =
      SharedObjectCreator::GenerateSharedIdsByGroup(ESharedObjectGroup::Enemy);
  GroupableObject::ForEachGroup([&](int groupId) {
    Match3::Enemies[groupId]->SpawnEnemy(waveId, data, ids[groupId], delaysMs[groupId]);
  });
  RelayWrapper::SpawnEnemy(waveId, data, ids, delaysMs);
}

void WaveSystem::RunChildWave(int waveId, const std::vector<DefenceEnemyData>& children,
                              float totalTime) {
  std::vector<ChildSpawn> schedule;
  for (const DefenceEnemyData& child : children) {
    const int count = child.MaxRepeatCount == 0
                          ? child.RepeatCount
                          : RandomUtil::GetInt(child.RepeatCount, child.MaxRepeatCount);
    for (int i = 0; i < count; ++i) {
      schedule.push_back(
          {RandomUtil::GetFloat(EarliestChildTime, totalTime), {child.Type, child.Hp}});
    }
  }
  std::ranges::stable_sort(schedule, {}, &ChildSpawn::Time);
  _childrenWaveRoutine.Stop();
  _childrenWaveRoutine = RunChildWaveRoutine(waveId, std::move(schedule));
}

Routine WaveSystem::RunChildWaveRoutine(int waveId, std::vector<ChildSpawn> schedule) {
  // Each child comes at its time of the wave's play, however the pauses fell.
  const double start = WaveTime();
  for (const ChildSpawn& child : schedule) {
    co_await WaitWaveSeconds(start + child.Time - WaveTime());
    if (IsGameOver()) co_return;
    SpawnEnemy(waveId, child.Data, ChildDelay);
  }
}

void WaveSystem::AdvanceWave() {
  _currentWave = SaturatingAdd(_currentWave, 1);
  LastGameWave = _currentWave;
  ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceUpdateWaveId, _currentWave);
}

void WaveSystem::AdvancePhase() {
  ++_phaseIndex;
  RelayHelper::SetRoomProperty(Key::CurrentPhase, _phaseIndex, true);
}

void WaveSystem::RestorePhase() {
  if (std::exchange(_isPhaseRestored, true)) return;
  _phaseIndex = RelayHelper::GetRoomProperty(Key::CurrentPhase, 0, {0, MaxPhaseIndex});
  for (int phase = 0; phase < _phaseIndex; ++phase)
    StageDataManager::Instance()->UpdateDefenceData();
}

void WaveSystem::RejoinWave() {
  RestorePhase();
  _currentWave = RelayHelper::GetRoomProperty(Key::CurrentWave, 0, {0, MaxWaveIndex});
  _mastersWave = _currentWave;
  _mastersPhase = _phaseIndex;
  LastGameWave = _currentWave;
  RemovedBossCount = ReadRemovedBossCount();
  Log::Info("[WaveSystem] Rejoin => PI : {0}, CW : {1}, RBC : {2}", _phaseIndex, _currentWave,
            RemovedBossCount);
  Server::Instance()->SendLog(
      ServerLogKey::GameStatus,
      fmt::format("[WaveSystem] RejoinWave => Phase : {0}, Wave : {1}, RemovedBossCount : {2}",
                  _phaseIndex, _currentWave, RemovedBossCount));
  ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceSetWaveId, _currentWave);
  Log::Info("[WaveSystem] RejoinWave - currentWave : {0}", _currentWave);

  // A step that nobody has written yet is the waves' own: a snapshot is sent only once they have
  // begun.
  GroupableObject::ForEachGroup([this](int groupId) {
    SetWaveStepByRoomProperty(groupId,
                              RelayHelper::GetRoomPropertyOr(StepKeyOf(groupId), EStep::Wave));
  });
  const bool isOtherFighting = Step.back() == EStep::Boss;
  const bool isWaiting = Step.front() == EStep::Wait;
  // This board's boss is gone, and the other's is still fought or gone too: the phase changes once
  // the roads are clear. The phase's waves are over either way.
  const bool awaitsNextPhase = isWaiting && (isOtherFighting || Step.back() == EStep::Wait);
  // The master spawns no boss until this board has reported, and it has no assembly left to show.
  if (Step.front() == EStep::BossAssemble || (isOtherFighting && !isWaiting))
    SetStep(0, EStep::Boss, false);

  StopWaves();
  // In co-op style a boss wave resumed on rejoin changes phase inside the wave routine itself.
  if (!Match3Config::IsPvpMode()) {
    _waveRoutine = WaveRoutine(true);
  } else if (awaitsNextPhase) {
    CallAfter(this, RestoreSeconds, [this] { WaitForNextPhase(); });
  } else if (!IsAnyBoardIn(EStep::BossAssemble) && !IsAnyBoardIn(EStep::Boss)) {
    _waveRoutine = WaveRoutine(true);
  }
}

}  // namespace Lumaris
