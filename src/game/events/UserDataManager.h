// What the client itself remembers of the session and of the last match.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/Singleton.h"
#include "game/match/Match3Config.h"

namespace Lumaris {

// TODO(#5): the rest of the session's data.
class UserDataManager : public Singleton<UserDataManager> {
 public:
  void Initialize() {}
  void ReadyForInGame() {}
  void SetFriendMatch(bool withFriend) {}
  void SetPvpResult(bool win, int removedBossCount) {}
  void SetCoOpResult(int lastWave, int removedBossCount) {}
  void SetSingleSupportTowerResult(int lastWave, int removedBossCount) {}
  void SetSingleChallengeModeResult(int lastWave, int removedBossCount) {}

  EGameType LastGameType = EGameType::Single;
  bool LastPvpGameWin = false;

  // On the local board, in the running match.
  int GalaxyPowerMergedCount = 0;
  int ShuffledCount = 0;
};

}  // namespace Lumaris
