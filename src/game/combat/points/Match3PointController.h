// The economy of one board: its points, the rising prices, and the galaxy power gauge.
//
// Purchases arrive on the event bus; whoever posts one has checked that the points cover it.
#pragma once

#include <string>

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class EnemyObject;
enum class EEnemyType;

enum class EBonusPointBy {
  SpecialBlockMatched = 0,
  CoinBlock = 1,
  GoldBlock = 2,
  BossEnemyHalfHp = 3
};

class Match3PointController : public Match3SceneController<Match3PointController>,
                              public ObserverManager::IReceiver {
 public:
  static constexpr int FirstGameTutorialShufflePrice = 10;
  static constexpr int SwitchPriceForTutorial = 10;

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override { SetPointPriceData(); }
  void Dispose() override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Back to the stage's starting values.
  void SetPointPriceData();
  void UpdatePointByEnemyDestroy(const EnemyObject& enemy);
  /// A kill whose worth was reckoned while the enemy was still at hand.
  void UpdatePointByEnemyDestroy(int point) { AddPoint(point); }
  int GetPoint(const EnemyObject& target) const;
  /// Of an enemy of this board of the wave and type.
  int GetPoint(int waveId, EEnemyType type) const;
  int GetHalfPoint(const EnemyObject& target) const;

  // These count once their effect has flown from the local position to the display.
  Task<> AddBonusCoin(EBonusPointBy by, Vec3 position, int bonusCoin);
  Task<> AddRainbowPoint(EBonusPointBy by, Vec3 position, int point);
  int GetSpecialMatchRainbowPoint(int removingIndexCount) const;
  /// Starts the next, larger gauge.
  void SetRainbowNextLevel();

  std::string ToRejoinData() const;
  void InitWithRejoinData();

  int Point = 0;
  /// Of the next move.
  int Price = 0;
  int PriceDelta = 0;
  int ShufflePrice = 0;
  int ShufflePriceDelta = 0;
  int SwitchBlockPrice = 0;
  int SwitchBlockPriceDelta = 0;
  int GalaxyPowerCurrent = 0;
  /// Earned while the gauge was full, and kept for the next one.
  int GalaxyPowerCached = 0;
  int GalaxyPowerMax = 0;
  int GalaxyPowerMaxDelta = 0;
  float Match4GalaxyPowerExp = 0;
  float Match5GalaxyPowerExp = 0;

 private:
  void AddPoint(int amount);
  void Purchase(int& price, int nextPrice, EObserverKey priceKey);
};

}  // namespace Lumaris
