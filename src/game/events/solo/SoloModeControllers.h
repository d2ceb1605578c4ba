// What makes a match one of a solo event. Every match gets a new controller.
#pragma once

#include "base/Json.h"
#include "engine/lifetime/Ref.h"
#include "game/events/solo/SoloEvent.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

class ISoloModeController : public Owner {
 public:
  /// Reads the event's numbers. Without a running event they stay zero.
  virtual void Initialize() = 0;
  /// Puts them into the stage that has just been loaded.
  virtual void SetAdditionalStageData() = 0;
  virtual void OnInGameInitialized() {}
  /// In a tutorial match, only when the tutorial is over.
  virtual void OnInGameBegin() {}
  virtual void OnInGameEnd() {}
  /// The event's type, as it stands in the list of finished tutorials.
  virtual int GetEventId() const = 0;
  virtual TutorialManager::ETutorialType GetTutorialType() const = 0;
};

class SoloModeControllerBase : public ISoloModeController {
 public:
  void Initialize() override;
  void SetAdditionalStageData() override;
  int GetEventId() const override;
  TutorialManager::ETutorialType GetTutorialType() const override;
  /// Takes the default numbers, whatever the system sheet says.
  void SetTempData() { ReadNumbers({}); }

  int SwitchPrice = 0;
  int SwitchPriceDelta = 0;

 protected:
  explicit SoloModeControllerBase(const SoloEvent& event) : _event(event) {}

  virtual void ReadEvent(const StaticEvents& edition) = 0;
  virtual void ReadNumbers(const Json& numbers);

 private:
  const SoloEvent& _event;
};

class SoloModeControllerSupportTower : public SoloModeControllerBase {
 public:
  SoloModeControllerSupportTower() : SoloModeControllerBase(SoloEvent::SupportTower) {}

  /// The tower that the event lends to the gray blocks.
  EBlockSkillType SupportSkillType = EBlockSkillType::None;
  int SupportTowerLevel = 0;

 private:
  void ReadEvent(const StaticEvents& edition) override;
  void ReadNumbers(const Json& numbers) override;
};

/// Keeps the time, which is the score, and ends the match when the lane is full.
class SoloModeControllerChallengeMode : public SoloModeControllerBase {
 public:
  SoloModeControllerChallengeMode() : SoloModeControllerBase(SoloEvent::ChallengeMode) {}

  void OnInGameInitialized() override;
  void OnInGameBegin() override;
  void OnInGameEnd() override { _timerEnabled = false; }

  /// Whole seconds.
  int PlayTime() const { return _playTime; }
  /// The best time before this match, which the match's claim may replace.
  int LastBestRecord() const { return _lastBestRecord; }

 private:
  void ReadEvent(const StaticEvents& edition) override;
  void OnEnemyCountChanged(int count);
  Task<> StartTimer();

  int _playTime = 0;
  int _lastBestRecord = 0;
  bool _timerEnabled = false;
};

}  // namespace Lumaris
