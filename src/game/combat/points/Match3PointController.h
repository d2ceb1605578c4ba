// The economy of one board: its points, the rising prices, and the galaxy power gauge.
//
// Purchases arrive on the event bus; whoever posts one had the points for it, though the copy of a
// peer's board may not have counted them all yet, and then holds its shortfall back from what it
// earns next.
//
// Each side counts the kills and bonuses of both boards for itself, at its own moment, while the
// owner of a board tells the other side its points with each full swap. So each board keeps the sum
// of what it earned, and the owner sends its own with its points: the copy then knows which of its
// earnings those points hold already, and which the owner has yet to count. Coins and gold are the
// exception: they come of the towers' own timers and merges, in which a copy can fall out of step
// with its owner for good (a rejoin starts every timer anew), so the owner counts them and tells
// the copy of each.
#pragma once

#include <string>

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/combat/points/EBonusPointBy.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class EnemyObject;
enum class EEnemyType;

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
  void UpdatePointByEnemyDestroy(int point) { Earn(point); }
  int GetPoint(const EnemyObject& target) const;
  /// Of an enemy of this board of the wave and type.
  int GetPoint(int waveId, EEnemyType type) const;
  int GetHalfPoint(const EnemyObject& target) const;

  // These count once their effect has flown from the local position to the display.
  Task<> AddBonusCoin(EBonusPointBy by, Vec3 position, int bonusCoin);
  /// Coins or gold that the owner of this board, the peer's, has told of.
  void AddOwnersBonusCoin(Vec3 position, int bonusCoin);
  /// The copy of the peer's board, whose coins and gold its owner tells of, while the peer is here
  /// to tell.
  bool IsPeersCopy() const;
  Task<> AddRainbowPoint(EBonusPointBy by, Vec3 position, int point);
  int GetSpecialMatchRainbowPoint(int removingIndexCount) const;
  /// Starts the next, larger gauge.
  void SetRainbowNextLevel();

  /// The owner's points, which held `ownersEarned` of earnings, on the copy of the owner's board:
  /// what this side has earned beyond that is still to come there, and what it has earned less is
  /// held in those points already, so it adds nothing when it comes here. The owner's move price
  /// comes too, since a copy in motion can take a swap for a merge, which is free, or the reverse.
  void TakeOwnersPoint(int point, int ownersEarned, int price);
  /// From a rejoin snapshot on, the board rebuilt from it and its copy count their earnings anew.
  /// The snapshot's points hold the bonuses still in flight here, so they count as earned before.
  void StartEarningsAfresh();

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
  /// The sum of the kills and bonuses that have counted here, not of purchases.
  int Earned = 0;

 private:
  /// Of the bonuses and gauge points whose effect is still flying.
  int _bonusInFlight = 0;
  /// Of the coins that the peer told of, those shown flying.
  int _peersCoinsShown = 0;
  int _gaugeInFlight = 0;
  /// Earnings that the owner's last points held and that have yet to be counted here.
  int _heldByOwner = 0;
  void AddPoint(int amount);
  void Earn(int amount);
  /// A peer's coins are shown only as many at once as its board could make.
  Task<> FlyBonusCoin(Vec3 position, int bonusCoin, bool isPeers = false);
  void Purchase(int& price, int nextPrice, EObserverKey priceKey);
};

}  // namespace Lumaris
