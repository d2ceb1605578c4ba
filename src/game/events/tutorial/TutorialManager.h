// Runs the tutorials, and knows which of them the player has still to play.
//
// A new player plays three in order: the first match, the deck change in the lobby, and the galaxy
// power match. Each solo event has one more, played on the first entry. The scripted ones show
// their scenes on the overlay one by one, and the match code's bus keys move them on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "engine/lifetime/Owner.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/events/IGroupable.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/singletons/Singleton.h"

namespace Lumaris {

class LobbyTutorial;
class LobbyTutorialView;
class TutorialLayer;
struct TutorialSceneData;
struct TutorialDataTouch;
struct TutorialDataNextScene;
struct TutorialDataCustomAction;

class TutorialManager : public Singleton<TutorialManager>,
                        public ObserverManager::IReceiver,
                        public IGroupable {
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

  enum class EPosType {
    AboveDimmedPos = 0,
    BelowDimmedPos = 1,
    BlockIndex = 6,
    Center = 7,
    TouchData = 11,
    AnchorPosBottom = 21,
  };

  enum class EArrowType { Swap = 0, Focus = 1 };

  enum class ESceneTrigger {
    None = -1,
    Swap = 0,
    Touch = 1,
    Delay = 2,
    OnGalaxyPowerUiUnlocked = 3,
    OnGalaxyPowerGaugeUp = 4,
    OnGalaxyPowerCreated = 5,
    OnPrevGalaxyPowerMerge = 6,
    OnShuffleButtonClicked = 7,
    OnBlockShuffled = 8,
    OnCoinCollected = 9,
    OnSwitchBlockUiTouched = 10,
    OnSwitchBlockFirstBlockTouched = 11,
    OnSwitchBlockSecondBlockTouched = 12,
  };

  /// The tower that the deck-change tutorial gives and has the player equip.
  static constexpr int DeckTutorialRewardSkillType = 19;

  TutorialManager();
  ~TutorialManager() override;

  static bool IsFirstGameTutorial() { return IsRunning(ETutorialType::FirstGame); }
  static bool IsDeckChangeTutorial() { return IsRunning(ETutorialType::ChangeDeck); }
  static bool IsGalaxyPowerTutorial() { return IsRunning(ETutorialType::GalaxyPower); }
  static bool IsSupportTowerTutorial() { return IsRunning(ETutorialType::EventSupportTower); }
  static bool IsChallengeModeTutorial() { return IsRunning(ETutorialType::EventChallengeMode); }

  /// Reads the progress: the local store is trusted only when it says all are done.
  Task<> Initialize();
  /// Loads the script of a tutorial that runs in a match. The answer is always true.
  Task<bool> ReadyForTutorial(ETutorialType type);
  /// Makes the overlay for the match being built.
  Task<> LoadTutorialData();
  void StartTutorial();
  void StartLobbyTutorial(ETutorialType type, Ref<LobbyTutorialView> view);
  Task<> CloseTutorial();
  void CloseLobbyTutorial();
  /// Ends the tutorial state without recording anything.
  void Clear();
  void Dispose() override;
  /// Records the tutorial just finished, on the server and in the local store.
  Task<> SetTutorialDone();
  Task<> RequestTutorialReward();
  /// A match that ends before its script does forgets the script; the tutorial is played again.
  void OnMatchEnded();

  bool IsSwappableIndexes(int lhs, int rhs) const;
  /// The two cells of the one swap that the scene shown allows, once it takes touches.
  std::optional<std::pair<int, int>> AwaitedSwap() const;
  /// The cell that the scene shown points at for a tap, once it takes touches.
  std::optional<int> AwaitedTouch() const;
  /// The scene shown moves on at a press on the switch button, and takes touches.
  bool AwaitsSwitchButton() const;
  int GetCurrentSceneTouchIndex() const;
  /// The scene shown, if any.
  std::shared_ptr<const TutorialSceneData> CurrentScene() const { return _currentSceneData; }
  std::string GetCustomData(const std::string& key, std::string fallback) const;
  void OnScreenTouched();

  void OnReceive(EObserverKey key, Hashtable& data) override;
  int GetGroupId() const override { return 0; }

  static inline bool IsTutorial = false;
  /// The lobby takes no swipe, tab or play button meanwhile.
  static inline bool IsLoadingTutorial = false;
  /// The next tutorial that the player has to play.
  ETutorialType TutorialLevel = ETutorialType::FirstGame;
  /// The one that is prepared or running.
  ETutorialType TutorialType = ETutorialType::FirstGame;
  int Version = 1;
  Owned<Lumaris::LobbyTutorial> LobbyTutorial;

 private:
  static bool IsRunning(ETutorialType type) {
    return IsTutorial && Instance()->TutorialType == type;
  }
  static bool IsEventTutorial(ETutorialType type) {
    return type == ETutorialType::EventSupportTower || type == ETutorialType::EventChallengeMode;
  }

  Task<> ShowFirstScene();
  void DisplayCurrentScene();
  void MoveNextScene();
  void SetTouchData(const TutorialDataTouch& touch);
  Task<> EnableTouchAfter(int milliseconds);
  void SetNextSceneTriggerData(const TutorialDataNextScene& next);
  void SetCustomActionData(const TutorialDataCustomAction& action);
  Task<> WaitDelayAndMoveNextScene(int milliseconds);
  Task<> WaitStableAndMoveNextScene();
  Task<> HandleReceive(EObserverKey key);
  Task<> UnregisterPointsLater();
  bool CheckSkipSceneRequired(int skip) const;
  void ListenFor(EObserverKey key, int groupId = -1);
  void StopSceneWork();
  void DestroyLayer();

  std::vector<std::shared_ptr<TutorialSceneData>> _sceneData;
  std::shared_ptr<TutorialSceneData> _currentSceneData;
  int _currentSceneIndex = 0;
  Ref<TutorialLayer> _tutorialLayer;
  bool _waitForSwap = false;
  bool _waitForTouch = false;
  bool _isScreenTouchable = false;
  Json _customData;
  /// Owns the waits of the running script, so that ending it ends them.
  Owned<Owner> _sceneWork;
};

}  // namespace Lumaris
