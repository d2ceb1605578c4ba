// The boss phases: the roulette, the countdown, the assembly, the fight and the change of phase.
#include <algorithm>

#include "base/Enum.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/WireValue.h"
#include "engine/Time.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/EnemyObjectPool.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/defence/WaveData.h"
#include "game/match/defence/WaveRecords.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/stage/StageDataManager.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/server/Server.h"

namespace Lumaris {
namespace {

namespace Key = RelayHelper::CustomProperty;

/// What the display is told when a phase has no boss.
constexpr int NoBossTime = -1;

constexpr float UniteSeconds = 0.8f;
constexpr int UniteShowMs = MatchRules::BossUniteShowMs;
constexpr int TmpBossShowMs = MatchRules::BossGrowShowMs;
constexpr float HpIncreasingSeconds = 0.5f;
constexpr float MoveToStartPointSeconds = 0.5f;
/// Between the bosses of the two co-op boards, and between the peer's looks for them.
constexpr double CoOpBossInterval = MatchRules::CoopBossIntervalSeconds;
/// How long a master waits in the boss step, counting only play, for the other board to report
/// that it has come to the step too. The other's countdown follows the master's each second, so an
/// honest one is a round trip behind; one that never reports would hold the match there for good.
constexpr double OpponentBossStepWaitSeconds = 10;
/// How long the side that follows the master's countdown waits, on its own clock, for the
/// master's next word of it once its own has run out. An honest master says it every second of
/// its own clock, which runs slower than this side's on a game whose frames fall behind: at less
/// than a third of this side's pace, this side goes by its own count.
constexpr double MastersCountdownSilenceSeconds = 3;

const DefenceEnemyBossData* FindBossRow(int phase) {
  const auto* waves = dynamic_cast<const PvpWaveData*>(CurrentDefenceData().WaveData.get());
  return waves ? waves->FindBoss(phase) : nullptr;
}

void PostRemainTime(int seconds) {
  ObserverManager::Instance()->NotifyByValue(EObserverKey::Match3UiRemainBossTime, seconds);
}

void ForEachBulletController(void (BulletController::*action)()) {
  GroupableObject::ForEachGroup([action](int groupId) { (*Match3::Bullets[groupId].*action)(); });
}

}  // namespace

Task<> WaveSystem::StartBossProcess(std::function<void()> onRandomBossPopupClosed) {
  const DefenceEnemyBossData* row = FindBossRow(_phaseIndex);
  if (!row) {
    PostRemainTime(NoBossTime);
    // Without a boss there is no roulette to close: play begins and the dimming lifts all the same.
    if (onRandomBossPopupClosed) onRandomBossPopupClosed();
    co_return;
  }
  const DefenceEnemyBossData boss = *row;
  const EEnemyType type = EnemyDataExtensions::ResolveRandomBoss(boss.Type);
  const bool isFirstLesson =
      TutorialManager::IsTutorial && _phaseIndex == 0 &&
      TutorialManager::Instance()->TutorialLevel == TutorialManager::ETutorialType::FirstGame;

  _isRoulettePending = true;
  co_await NextFrame();
  co_await NextFrame();
  if (!IsGameOver()) co_await ShowBossRoulette(type, isFirstLesson);
  _isRoulettePending = false;
  if (IsGameOver()) co_return PopupManager::Instance()->SetSystemDimmed(false);

  if (onRandomBossPopupClosed) onRandomBossPopupClosed();
  const float leadTime = TutorialManager::IsTutorial ? 0 : Match3Config::WavePvpDelay;
  BossWaveRoutine(type, boss, leadTime + boss.SpawnTime);
  if (!isFirstLesson) co_await WaitWaveSeconds(leadTime);
}

Task<> WaveSystem::ShowBossRoulette(EEnemyType type, bool skipSpin) {
  PopupManager::Instance()->CloseAllPopup();
  Match3::Touch->SetTouchEnable(false);
  if (skipSpin) {
    Match3Ui::Instance()->DisplayBossTypeUi(type);
    Match3Ui::Instance()->SetBossIconVisible(true, false);
    co_return;
  }

  // A popup that is swept away, as by a pause, drops its callback: that counts as closed too.
  const Task<> closed = [type] {
    const Completion<> completion;
    PopupManager::Instance()->ShowPopupRandomBoss(type, [completion] { completion.Set(); });
    return completion.GetTask();
  }();
  co_await Outcome(closed);
  if (!IsGameOver()) Match3::Touch->SetTouchEnable(true);
}

void WaveSystem::BossWaveRoutine(EEnemyType type, const DefenceEnemyBossData& data, float delay) {
  _currentBossType = type;
  _currentBossData = data;
  RelayHelper::SetRoomProperty(WireTable{{Key::BossType, ToInt(type)},
                                         {Key::BossPhase, data.Phase},
                                         {Key::BossSpawnTime, TruncateToInt(delay)}},
                               true);
  _bossWaveRoutine.Stop();
  _mastersCountdownAt = WaveTime();
  _bossWaveRoutine = WaitForBossSpawnTime(delay);
}

Routine WaveSystem::WaitForBossSpawnTime(float spawnTime) {
  // On the waves' own clock: frames that fall behind (a machine that stood still, a hitch) hold
  // it back rather than let it leap, a pause holds every part of a second that it takes, and the
  // boss comes after the waves before it whatever the frames and the pauses did. The master's
  // count is the match's: the side that follows it comes to the boss step when the master does,
  // whether its own frames ran ahead or behind.
  const double start = WaveTime();
  for (int second = 1;; ++second) {
    const int remaining = std::max(CeilToInt(spawnTime - (WaveTime() - start)), 0);
    if (GameConfig::LocalTest) PostRemainTime(remaining);
    // With the boss whose time it is: a side that followed the master at the roulette wrote
    // nothing of the boss, and once it took the role in the countdown it wrote the time alone, so
    // that a returner rebuilt from the room found a time with no boss, logged an error and took a
    // meteor boss for the phase's.
    RelayHelper::SetRoomProperty(WireTable{{Key::BossType, ToInt(_currentBossType)},
                                           {Key::BossPhase, _currentBossData.Phase},
                                           {Key::BossSpawnTime, remaining}},
                                 true);
    if (RelayHelper::HasAuthority() ? remaining == 0 : HasMastersCountdownEnded()) break;
    // A master that has stopped counting (one that came back to another step of the match, or
    // whose word was lost with its link) holds this side's boss no longer than that, counted in
    // play: through a pause both sides stand and the master says nothing.
    const bool isMasterSilent = WaveTime() - _mastersCountdownAt >= MastersCountdownSilenceSeconds;
    if (remaining == 0 && isMasterSilent) break;
    co_await WaitWaveSeconds(start + second - WaveTime());
  }
  StartBossStep(_currentBossType, _currentBossData);
}

bool WaveSystem::HasMastersCountdownEnded() const {
  return RelayHelper::GetRoomPropertyOr(Key::BossPhase, -1) == _currentBossData.Phase &&
         RelayHelper::GetRoomPropertyOr(Key::BossSpawnTime, 1) <= 0;
}

void WaveSystem::OnBossRemainTimeChanged(int remainTime) {
  PostRemainTime(remainTime);
  if (remainTime >= 0) _mastersCountdownAt = WaveTime();
  // A boss step that this client's own countdown has begun is not begun twice.
  if (!_bossWaveRoutine.IsRunning()) return;
  if (remainTime >= 0 && (RelayHelper::HasAuthority() || !HasMastersCountdownEnded())) return;
  _bossWaveRoutine.Stop();
  StartBossStep(_currentBossType, _currentBossData);
}

void WaveSystem::SetBossRemainTimeOnRejoin() {
  if (!RelayHelper::HasRoomProperty(Key::BossSpawnTime)) return;
  int seconds = RelayHelper::GetRoomProperty(Key::BossSpawnTime, 0);
  if (seconds <= 0) return;
  RestorePhase();
  const DefenceEnemyBossData* row = FindBossRow(_phaseIndex);
  if (!row) return Log::Error("waveData.EnemyBossData is null");
  // The countdown starts at the wave's whole delay and only falls.
  const int fullDelay = CeilToInt(Match3Config::WavePvpDelay + row->SpawnTime);
  if (seconds > fullDelay) {
    RelayHelper::LogImpossible(Key::BossSpawnTime, seconds);
    seconds = fullDelay;
  }
  BossWaveRoutine(RelayHelper::GetRoomProperty(Key::BossType, EEnemyType::BossMeteo,
                                               EnemyDataExtensions::IsBoss),
                  *row, static_cast<float>(seconds));
}

Task<> WaveSystem::StartBossStep(EEnemyType type, DefenceEnemyBossData data) {
  if (IsGameOver()) co_return;
  // The master's word of its next wave may come in the frame that its countdown's end does, and
  // this side's waves turn to it a frame later: stopped first, they stood a wave behind the
  // master's screen for the whole boss step.
  CatchUpWithTheMaster();
  StopWaves();
  Pause();
  SetStep(EStep::BossAssemble);
  _enemiesToCome = 0;
  RelayHelper::SetRoomProperty(Key::CurrentWaveEnemyCount, _enemiesToCome, true);

  const std::vector<int> remainHp = co_await DisplayEnemyAssemble(type, data.Hp);
  if (remainHp.empty() || IsGameOver()) co_return;
  ObserverManager::Instance()->NotifyByValue(EObserverKey::Match3UiSpawnBossTime, type);
  Match3Ui::Instance()->DisplaySpawnBoss(type, remainHp.front());

  // Both clients wait, since the opponent may leave, or authority change hands, at any moment.
  const int phase = _phaseIndex;
  double waited = 0;
  for (ConfirmBossStep(); !MaySpawnBoss(); ConfirmBossStep(waited >= OpponentBossStepWaitSeconds)) {
    if (co_await TaskExtension::Yield() || IsGameOver()) co_return;
    if (HasBossArrived() || _phaseIndex != phase) co_return;
    if (GameManager::Instance()->Status == GameManager::EStatus::InGamePlaying) {
      waited += Time::Delta();
    }
  }
  const std::vector<int> ids =
      SharedObjectCreator::GenerateSharedIdsByGroup(ESharedObjectGroup::Enemy);
  GroupableObject::ForEachGroup([&](int groupId) {
    const EnemyData boss(type, SaturatingAdd(data.Hp, remainHp[groupId]));
    Match3::Enemies[groupId]->SpawnEnemy(data.Phase, boss, ids[groupId]);
  });
  RelayWrapper::SpawnBoss(data.Phase, type, data.Hp, remainHp, ids);
}

void WaveSystem::ConfirmBossStep(bool hasOpponentHadItsTime) {
  // A master that lags behind overwrites this board's report with its own `BossAssemble`.
  if (Step.front() != EStep::Boss) SetStep(0, EStep::Boss, false);
  if (GameConfig::LocalTest || !RelayHelper::HasAuthority() || Step.back() == EStep::Boss) return;
  if (hasOpponentHadItsTime || Server::Instance()->Relay->OpponentLeave()) {
    SetStep(1, EStep::Boss, true);
  }
}

bool WaveSystem::HasBossArrived() const {
  return Step.front() == EStep::Wait || IsAnyBoardIn(EStep::End) ||
         Match3::Enemies[0]->GetActiveBoss();
}

bool WaveSystem::MaySpawnBoss() const {
  return GameConfig::LocalTest || (RelayHelper::HasAuthority() && Step.back() == EStep::Boss);
}

Task<std::vector<int>> WaveSystem::DisplayEnemyAssemble(EEnemyType type, int hp) {
  ForEachBulletController(&BulletController::Pause);
  std::vector<int> remainHp;
  GroupableObject::ForEachGroup(
      [&](int groupId) { remainHp.push_back(Match3::Enemies[groupId]->Unite(UniteSeconds)); });
  SoundManager::PlaySfx("sfx_boss_appear");
  if (co_await TaskExtension::Delay(UniteShowMs) || IsGameOver()) co_return {};

  GroupableObject::ForEachGroup(
      [&](int groupId) { DisplayTmpBoss(groupId, type, hp, remainHp[groupId]); });
  if (co_await TaskExtension::Delay(TmpBossShowMs) || IsGameOver()) co_return {};
  ForEachBulletController(&BulletController::Resume);
  co_return remainHp;
}

Task<> WaveSystem::DisplayTmpBoss(int groupId, EEnemyType type, int hp, int additionalHp) {
  const Ref<EnemyObject> boss = co_await Match3Pool::Enemy()->Get(type);
  if (!Match3::Initialized) co_return;
  Match3::Enemies[groupId]->RemoveAll();
  if (!boss) co_return;
  const Task<> show = boss->DisplayTmpBoss(groupId, type, hp, additionalHp, HpIncreasingSeconds,
                                           MoveToStartPointSeconds);
  // The boss that takes the road takes over from this show at once, or two numbers would stand
  // at the road's start.
  while (show.IsRunning() && !Match3::Enemies[groupId]->GetActiveBoss()) {
    if (co_await TaskExtension::Yield() || !Match3::Initialized) break;
  }
  // One that the pool has taken back already is not given back twice.
  if (show.IsStopped() || !Match3::Initialized) co_return;
  Match3Pool::Enemy()->Push(boss);
}

Routine WaveSystem::CoOpBossWaveRoutine(int waveId, EnemyData data) {
  const EnemyData boss(EnemyDataExtensions::ResolveRandomBoss(data.Type), data.Hp);
  Match3Ui::Instance()->DisplaySpawnBoss(boss.Type, boss.Hp);
  SetStep(EStep::Boss);
  co_await WaitWaveSeconds(Match3Config::WaveCoopDelay);

  // The peer spawns the boss itself if it becomes the master before one has come.
  while (!RelayHelper::HasAuthority()) {
    co_await WaitWaveSeconds(CoOpBossInterval);
    if (!CheckAllPlayerRemovedEnemies() || IsAnyBoardIn(EStep::Wait)) co_return;
  }
  if (IsGameOver()) co_return;

  const std::vector<int> ids =
      SharedObjectCreator::GenerateSharedIdsByGroup(ESharedObjectGroup::Enemy);
  RelayWrapper::SpawnBoss(waveId, boss.Type, boss.Hp, {0, 0}, ids);
  for (int groupId = 0; groupId < Match3Config::PlayerCount && !IsGameOver(); ++groupId) {
    Match3::Enemies[groupId]->SpawnEnemy(waveId, boss, ids[groupId]);
    co_await WaitWaveSeconds(CoOpBossInterval);
  }
}

void WaveSystem::OnBossDestroyed(int groupId, int, bool) {
  if (Match3::EndPoints[groupId]->GoalHp <= 0) return SetStep(groupId, EStep::End, true);
  if (Match3Config::IsSingleChallengeMode())
    return StageDataManager::Instance()->UpdateDefenceData();
  if (Match3Config::IsSingleMode() && !Match3Config::IsCoopWaveStyle()) {
    GoToNextPhase();
    return;
  }
  SetStep(groupId, EStep::Wait, true);
  if (Match3Config::IsPvpMode() && groupId == 0) WaitForNextPhase();
}

Task<> WaveSystem::GoToNextPhase() {
  if (IsGameOver() || IsAnyBoardIn(EStep::End)) co_return;
  SetStep(EStep::Ready);
  if (_phaseIndex > 0) StageDataManager::Instance()->UpdateDefenceData();
  AdvancePhase();
  // Only versus tables know their phases; any other goes on where it is.
  const int firstWave = CurrentDefenceData().GetFirstWaveIdAtPhase(_phaseIndex);
  _currentWave = firstWave >= 0 ? firstWave : SaturatingAdd(_currentWave, 1);
  // The wave reached is the new phase's, as it is for one who rebuilds the match from the room.
  LastGameWave = _currentWave;
  Resume();
  ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceUpdatePhaseId, _phaseIndex);

  if (Match3Config::IsPvpMode()) {
    PopupManager::Instance()->SetSystemDimmed(true);
    co_await StartBossProcess([] { PopupManager::Instance()->SetSystemDimmed(false); });
  }
  if (!IsGameOver()) StartNormalWave(_currentWave);
}

}  // namespace Lumaris
