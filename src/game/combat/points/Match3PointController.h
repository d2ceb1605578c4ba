// The economy of one board: its points, the rising prices, and the galaxy power gauge.
//
// The owner of a board counts its points, prices and gauge, and tells the other side what it shows
// whenever that changes, and every second besides: the copy shows the owner's word and nothing
// else. Whatever the copy would count on its own (a kill heard half a round trip early or late, a
// peer's swap replayed on a board still in motion, which may find another match or none, a tower
// timer out of step) would sooner or later set it apart from its owner. While the owner is away
// this side plays its board for it, and goes on from the owner's last word with what it has counted
// since, but from no more than the purse below.
//
// The copy keeps a purse of its own besides: what it has counted the board to have, from the points
// it began following with, plus the kills and bonuses it counted, minus the price of every swap of
// the peer's that changed the copy's board (a swap whose replay finds no match, or cells that
// cannot move, gives its price back: it gave the peer nothing, and a copy in motion may miss what
// its owner found). The owner's word is shown, but the purse alone pays for a swap, so
// that a peer who tells of swaps that it never paid for gets no more of them than it earned.
#pragma once

#include <optional>
#include <string>

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/combat/points/EBonusPointBy.h"
#include "game/combat/points/OwnersWord.h"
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

  /// How long the owner waits at most before it tells the copy again, whether or not anything has
  /// changed: a word may be lost with a link, which sends nothing that it could not deliver.
  static constexpr float RetellSeconds = 1;
  /// How far the copy's purse may fall below a swap's or a shuffle's price and still pay: twice as
  /// far as an honest owner's earnings ran ahead of what its copy counted (kills heard half a round
  /// trip late, a bonus's flight, a slow link's late words: 140 at most in the two-game suites).
  static constexpr int PeersSwapMargin = 300;
  /// How far the coins that the peer tells of may run ahead of what the copy's own coin and gold
  /// towers made: a payout told before the copy's tower pays (a tower made here half a round trip
  /// after its owner's, a merge replayed late, timers that a rejoin restarted on one side).
  static constexpr int PeersCoinsMargin = 300;
  /// How long coins told beyond that wait for the copy's own towers to make them. The owner tells
  /// of a gold merge as it makes it, which is mostly a frame or two before the copy replays the
  /// same merge, and one merge of top-level gold towers pays more than the margin.
  static constexpr float PeersCoinsWaitSeconds = 2;

  void Init(int groupId, bool rejoin) override;
  void OnUpdate() override;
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
  /// Coins or gold that the owner of this board, the peer's, has told of: shown flying, and counted
  /// only towards what this side would go on from if the peer went away, and only as far as the
  /// copy's own coin and gold towers made them, with `PeersCoinsMargin` besides.
  void AddOwnersBonusCoin(Vec3 position, int bonusCoin);
  /// The copy of the peer's board, while the peer is here to tell.
  bool IsPeersCopy() const;
  Task<> AddRainbowPoint(EBonusPointBy by, Vec3 position, int point);
  int GetSpecialMatchRainbowPoint(int removingIndexCount) const;
  /// Starts the next, larger gauge.
  void SetRainbowNextLevel();

  /// On the copy of the peer's board, while the peer is here to tell: whether the copy's purse pays
  /// for the peer's next swap, within the margin. Any other board pays as its points allow.
  bool CanPayPeersSwap();
  /// On the copy, while it follows: the peer's swap that was paid for changed nothing here (its
  /// cells could not move, or it matched nothing and went back), so the purse has it back.
  void RefundPeersSwap();
  /// On the copy, while it follows: the owner's word of what the swap that it tells costs there.
  /// Taken where the purse's price has fallen behind it (a swap of the owner's that the copy could
  /// not replay, which gave its price back, though the owner's board changed); a lower word is the
  /// sender's, and leaves the price as counted here.
  void TakeOwnersSwapPrice(int price);
  /// On the copy of the peer's board, while the peer is here to tell: pays for the peer's shuffle
  /// from the purse at the shuffle price that the purse has reached, if it can within the margin;
  /// false, and nothing paid, if it cannot. Any other board pays as its points allow.
  bool PayForPeersShuffle();
  /// What the copy counts the board to have, by its own reckoning, whatever the owner says.
  int Purse() const { return _purse; }
  /// What the copy counts the peer's next swap to cost.
  int PursePrice() const { return _pursePrice; }
  /// And its next shuffle.
  int PurseShufflePrice() const { return _purseShufflePrice; }

  /// On the copy of the peer's board, what its owner shows; ignored on any other board.
  void TakeOwnersWord(const OwnersWord& word);
  /// On this side's own board, tells the copy what it shows on the next frame, whether or not it
  /// has changed: a returning peer has rebuilt it from a snapshot that may be older.
  void TellCopyAfresh() { _told.reset(); }
  /// The copy of the peer's board shows what its owner tells, while the peer is here to tell; else
  /// this side plays the board for the peer.
  bool FollowsOwner();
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
  /// On the copy: the owner's last word, and whether it shows it.
  OwnersWord _word;
  bool _isFollowing = false;
  /// On the owner's board: what the copy was last told, and how long ago.
  std::optional<OwnersWord> _told;
  float _sinceTold = 0;
  /// On the copy, while it follows: see `Purse`, and the price that its own count has reached.
  int _purse = 0;
  int _pursePrice = 0;
  int _purseShufflePrice = 0;
  /// On the copy, while it follows: what its own coin and gold towers made, less the coins told of
  /// that it counted.
  int _peersCoinsCredit = 0;
  /// Coins told beyond the credit and the margin, which the copy's towers have not made yet, and
  /// how long the first of them has waited.
  int _peersCoinsWaiting = 0;
  float _peersCoinsWaited = 0;

  OwnersWord Shown() const;
  /// What the rejoin snapshot tells the returning side of this board.
  OwnersWord Sent() const;
  void Show(const OwnersWord& word);
  void TellCopy();
  void AddPoint(int amount);
  void Earn(int amount);
  /// A peer's coins, of a payout told as `peersTold`, are shown only as many at once as its board
  /// could make.
  Task<> FlyBonusCoin(Vec3 position, int bonusCoin, std::optional<int> peersTold = {});
  void Purchase(int& price, int nextPrice, EObserverKey priceKey);
  /// What a shuffle bought at `price` makes the next cost.
  static int NextShufflePrice(int price, int delta);
  /// The purse starts from what this side counted itself, as it begins to follow the owner.
  void OpenPurse();
  /// Counts as many of the coins told as the credit and the margin allow, and takes them off the
  /// credit; answers how many.
  int CountPeersCoins(int coins);
  /// Counts the waiting coins that the credit now allows, and lets go of those that waited too
  /// long.
  void SettleWaitingCoins();
  void PayFromPurse();
};

}  // namespace Lumaris
