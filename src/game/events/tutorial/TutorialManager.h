// Runs the tutorials, and knows which of them the player has still to play.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singletons/Singleton.h"

namespace Lumaris {

class TutorialManager : public Singleton<TutorialManager> {
 public:
  enum class ETutorialType {
    FirstGame = 0,
    ChangeDeck = 1,
    GalaxyPower = 2,
    Done = 3,
    EventSupportTower = 201,
    EventChallengeMode = 202,
  };

  enum class EDimmedTarget {
    None = -1,
    Blocks = 0,
    CoinUi = 1,
    GalaxyPowerUi = 2,
    ShuffleUi = 3,
    HeartUi = 4,
    EndPoint = 5,
    SwitchUi = 6,
    AllBlocks = 7,
    ChallengeModeEnemyLine = 8,
    ChallengeModeEnemyInfo = 9,
  };

  static bool IsFirstGameTutorial() { return IsRunning(ETutorialType::FirstGame); }
  static bool IsDeckChangeTutorial() { return IsRunning(ETutorialType::ChangeDeck); }
  static bool IsGalaxyPowerTutorial() { return IsRunning(ETutorialType::GalaxyPower); }
  static bool IsSupportTowerTutorial() { return IsRunning(ETutorialType::EventSupportTower); }
  static bool IsChallengeModeTutorial() { return IsRunning(ETutorialType::EventChallengeMode); }

  // TODO(#12): the scripts.
  Task<> Initialize() { return {}; }
  Task<bool> ReadyForTutorial(ETutorialType type) { return {}; }
  Task<> LoadTutorialData() { return {}; }
  // TODO(#12): once the last tutorial is finished, InviteReward::ClaimAfterTutorials().
  void StartTutorial() {}
  bool IsSwappableIndexes(int lhs, int rhs) const { return true; }
  int GetCurrentSceneTouchIndex() const { return -1; }
  std::string GetCustomData(const std::string& key, std::string fallback) const { return fallback; }

  static inline bool IsTutorial = false;
  /// The lobby takes no swipe, tab or play button meanwhile.
  static inline bool IsLoadingTutorial = false;
  /// The next tutorial that the player has to play.
  ETutorialType TutorialLevel = ETutorialType::FirstGame;
  /// The one that is prepared or running.
  ETutorialType TutorialType = ETutorialType::FirstGame;

 private:
  static bool IsRunning(ETutorialType type) {
    return IsTutorial && Instance()->TutorialType == type;
  }
};

}  // namespace Lumaris
