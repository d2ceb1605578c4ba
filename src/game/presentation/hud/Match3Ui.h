// The in-game HUD. It shows what the match reports and decides none of its rules.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/Geometry.h"

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class Match3ChallengeModeUi;
class Match3CoinUi;
class Match3EmoticonUi;
class Match3MiddleBossUi;
class Match3MiddleHeartUi;
class Match3RainbowUi;
class Match3ShuffleUi;
class Match3StaticUi;
class Match3SupportTowerUi;
class Match3SwitchBlockUi;
class Match3TestUi;
class Match3TowerInfoUi;
class Match3UiBase;
class Match3UiBaseGroupable;
class Match3UiEffect;
class Match3WaveUi;
class PopupRandomBossItem;

class Match3Ui : public SceneSingleton<Match3Ui>, public ObserverManager::IReceiver {
 public:
  static constexpr std::string_view AssetPath = "Assets/Orbitile/AA/Local/Match3/UI/Match3UI";

  enum class EUiElement {
    Coin,
    Rainbow,
    Shuffle,
    Heart,
    EndPoint,
    Switch,
    ChallengeModeEnemyInfo,
    ChallengeModeEnemyCount,
  };

  /// Makes the HUD of a match whose boards stand, sets it up and shows it.
  static Task<> Build(bool rejoin);

  void Init() { SetUp(false); }
  void Rejoin() { SetUp(true); }
  /// Also destroys it.
  void Dispose();
  void StopGameByMapTool();
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// In the world; zero for an element that has no place.
  Vec3 GetUiPosition(int groupId, EUiElement target) const;
  /// Every rectangle in which the HUD draws over the match now, in the world: hearts, countdown,
  /// badges and names, counters and gauges, buttons. What the match draws under them is hidden.
  std::vector<Rect> DrawnRects() const;

  void DisplaySpawnBoss(EEnemyType type, int hp);
  void DisplayBossTypeUi(EEnemyType type);
  void HideTextBoss();
  void SetBossIconVisible(bool visible, bool scaleTween);
  /// Takes the roulette's winning picture over, and flies it to the boss icon.
  Task<> DisplaySetBossEffect(Ref<PopupRandomBossItem> target);

  void DisplayUnlockGalaxyPower();
  void CreateGalaxyPowerByTutorial();
  /// Ends once the banner is up; `callback` runs when it has gone.
  Task<> DisplayGalaxyPowerBonusEffect(std::function<void()> callback);
  void DisplayNotEnoughCoinEffect(Vec3 worldPosition);
  void ShuffleEffect(Vec3 worldPosition);
  void SetDimmed(bool dimmed);
  void SetMasterOrSlave(bool isMaster);
  void ShowEmoticon(int groupId, int emoticonType);

  Ref<Match3MiddleHeartUi> HeartUi() const { return heartUi; }
  Ref<Match3StaticUi> StaticUi() const { return staticUi; }
  Ref<Match3UiEffect> EffectUi() const { return effectUi; }
  Ref<Match3SupportTowerUi> SupportTowerUi() const { return supportTowerUi; }
  Ref<Match3ChallengeModeUi> ChallengeModeUi() const { return challengeModeUi; }
  Ref<Match3ShuffleUi> ShuffleUi(int groupId) const { return shuffleUi.at(groupId); }
  Ref<Match3EmoticonUi> EmoticonUi(int groupId) const { return emoticonUi.at(groupId); }

 private:
  void SetUp(bool rejoin);
  void SetUpCanvases();
  /// Those of the running mode.
  std::vector<Ref<Match3UiBase>> MatchPanels() const;
  std::vector<Ref<Match3UiBaseGroupable>> BoardPanels(int groupId) const;

  Ref<Match3MiddleBossUi> bossUi;
  Ref<Match3MiddleHeartUi> heartUi;
  Ref<Match3StaticUi> staticUi;
  Ref<Match3UiEffect> effectUi;
  Ref<Match3TowerInfoUi> towerInfoUi;
  Ref<Match3WaveUi> waveUi;
  Ref<Match3SwitchBlockUi> switchBlockUi;
  Ref<Match3SupportTowerUi> supportTowerUi;
  Ref<Match3ChallengeModeUi> challengeModeUi;
  std::vector<Ref<Match3CoinUi>> coinUi;
  std::vector<Ref<Match3RainbowUi>> rainbowUi;
  std::vector<Ref<Match3ShuffleUi>> shuffleUi;
  std::vector<Ref<Match3EmoticonUi>> emoticonUi;
  Ref<Match3TestUi> testUi;
};

}  // namespace Lumaris
