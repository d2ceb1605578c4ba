/*
 * Fills a match's controller from the running edition and the system sheet, hands the switch
 * prices on to the stage, and in the challenge keeps the time and watches the enemy count.
 * Initialize has to come before SetAdditionalStageData, which copies what it read. The timer runs
 * as a task of its own between OnInGameBegin and OnInGameEnd, tied to them by the _timerEnabled
 * flag.
 */
#include "game/events/solo/SoloModeControllers.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/server/records/EventRecords.h"

namespace Lumaris {
namespace {

constexpr int DefaultSwitchPrice = 100;
constexpr int DefaultSwitchPriceDelta = 10;
constexpr int DefaultSupportTowerLevel = 7;

}  // namespace

void SoloModeControllerBase::Initialize() {
  // An edition that is merely in its reward period does not count here, so the prices stay zero
  // then.
  const EventRow edition = _event.Running();
  if (!edition) return Log::Warning("Event Data NULL");
  ReadEvent(*edition);
  ReadNumbers(Json::Parse(StaticsExtensions::GetSystem(_event.IngameDataKey, "")));
}

void SoloModeControllerBase::ReadNumbers(const Json& numbers) {
  SwitchPrice = numbers.GetInt("switch_price", DefaultSwitchPrice);
  SwitchPriceDelta = numbers.GetInt("switch_price_delta", DefaultSwitchPriceDelta);
}

void SoloModeControllerBase::SetAdditionalStageData() {
  DefenceData& defence = *StageDataManager::Current().DefenceData;
  defence.InitialSwitchBlockPrice = SwitchPrice;
  defence.SwitchBlockPriceDelta = SwitchPriceDelta;
}

int SoloModeControllerBase::GetEventId() const { return ToInt(_event.Type); }

TutorialManager::ETutorialType SoloModeControllerBase::GetTutorialType() const {
  using enum TutorialManager::ETutorialType;
  return _event.IsSupportTower() ? EventSupportTower : EventChallengeMode;
}

void SoloModeControllerSupportTower::ReadEvent(const StaticEvents& edition) {
  SupportSkillType = EBlockSkillTypeExtension::FromId(edition.SubType);
}

void SoloModeControllerSupportTower::ReadNumbers(const Json& numbers) {
  // The base has to be called as well, or the switch prices would stay zero.
  SoloModeControllerBase::ReadNumbers(numbers);
  SupportTowerLevel = numbers.GetInt("support_tower_lv", DefaultSupportTowerLevel);
}

void SoloModeControllerChallengeMode::ReadEvent(const StaticEvents& edition) {
  _lastBestRecord = static_cast<int>(SoloEvent::ChallengeMode.Standing().Score);
}

void SoloModeControllerChallengeMode::OnInGameInitialized() {
  Match3::Enemies[Match3Config::LocalUserGroupId]->OnEnemyCountChanged.Subscribe(
      this, [this](int count) { OnEnemyCountChanged(count); });
}

void SoloModeControllerChallengeMode::OnEnemyCountChanged(int count) {
  // The display hears of the count first, so it has been told the last number before EndGame runs.
  ObserverManager::Instance()->NotifyByValue(
      EObserverKey::Match3UiSoloChallengeModeEnemyCountUpdated, count);
  if (count == Match3Config::EventChallengeModeGoalHp) {
    GameManager::Instance()->EndGame(Match3Config::RemoteUserGroupId);
  }
}

void SoloModeControllerChallengeMode::OnInGameBegin() {
  // Set before the task starts, as the loop checks it ahead of its first frame.
  _timerEnabled = true;
  StartTimer();
}

Task<> SoloModeControllerChallengeMode::StartTimer() {
  _playTime = 0;
  double played = 0, last = Time::SinceSceneLoad();
  while (_timerEnabled) {
    // The time held is what is paid for: a paused match, as while its player is asked whether to
    // give up, adds nothing to it.
    const double now = Time::SinceSceneLoad();
    if (GameManager::Instance()->Status != GameManager::EStatus::InGamePause) played += now - last;
    // Moves on in paused frames too: after a pause from 10.0 to 25.0, a frame at 25.1 adds 0.1 and
    // not 15.1.
    last = now;
    const int elapsed = TruncateToInt(played);
    // Reports once per new whole second: 12.4 to 12.9 is silent, and a long frame from 12.9 to
    // 15.1 reports 15 without 13 or 14.
    if (elapsed > _playTime) {
      _playTime = elapsed;
      ObserverManager::Instance()->NotifyByValue(EObserverKey::Match3UiSoloChallengeModeTimeUpdated,
                                                 _playTime);
    }
    co_await NextFrame();
  }
}

}  // namespace Lumaris
