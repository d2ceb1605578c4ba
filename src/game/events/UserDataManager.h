// What the client itself remembers of the player: the last match, the streak, the chance of an ad
// box, and the towers that have not been looked at yet.
#pragma once

#include <vector>

#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/singletons/Singleton.h"
#include "game/match/Match3Config.h"

namespace Lumaris {

class UserDataManager : public Singleton<UserDataManager>, public ObserverManager::IReceiver {
 public:
  void Initialize();
  void Dispose() override;

  // Matches

  void ReadyForInGame();
  /// Not for a match between friends.
  void SetPvpResult(bool win, int removedBossCount);
  void SetCoOpResult(int lastWave, int removedBossCount);
  void SetSingleSupportTowerResult(int lastWave, int removedBossCount);
  void SetSingleChallengeModeResult(int lastWave, int removedBossCount);
  void SetFriendMatch(bool withFriend) { WasLastGameWithFriend = withFriend; }
  /// Wins in a row; defeats in a row count below zero.
  int GetPvpSuccessiveWinDefeatValue() const;
  void ResetSupportAdRewardBoxPercentage() { SetSupportAdRewardBoxPercentage(0); }

  // Towers

  /// Takes over the new towers of the latest reward.
  void UpdateNewTowerCount();
  /// The player has looked at it.
  void RemoveNewTowerId(int skillId);
  std::vector<int> GetNewTowerIds() const;
  std::vector<int> GetUpdatableTowerIds() const;
  /// A tower that is both counts once.
  int GetNewAndUpdatableTowerCount() const;

  void OnReceive(EObserverKey key, Hashtable& param) override;

  EGameType LastGameType = EGameType::Single;
  int LastCoOpWave = 0;
  /// As of the latest arrival in the lobby.
  int LastTrophyCount = 0;
  bool LastPvpGameWin = false;
  /// The last versus, dropped and claimed so, waits on the backend to settle it: it is neither a
  /// win whose rewards fly home nor a defeat to offer a box after, until its record comes.
  bool IsLastPvpResultAwaited = false;
  int LastRemovedBossCount = 0;
  int LastLevel = 0;
  int LastWinningRate = 0;
  bool WasLastGameWithFriend = false;

  // On the local board, in the running match.
  int GalaxyPowerMergedCount = 0;
  int ShuffledCount = 0;

  /// The chance that a defeat is followed by the offer of a box for an ad.
  int SupportAdRewardBoxCountPercent = 0;
  std::vector<int> NewTowerIds;

 private:
  void SetWaveResult(EGameType type, int lastWave, int removedBossCount);
  void SetSupportAdRewardBoxPercentage(int percent);
  void PublishNewTowers();

  /// Seen during this run: the same reward must not make them new again.
  std::vector<int> _oldNewTowerIds;
  bool _wasTutorial = false;
};

}  // namespace Lumaris
