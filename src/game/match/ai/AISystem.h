// The computer opponent. It plays board 1 of a local two-board match, by the player's own rules.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/match/Match3Config.h"
#include "game/match/ai/AiPlayer.h"
#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

class AISystem : public SceneSingleton<AISystem> {
 public:
  using EAiBehaviour = Lumaris::EAiBehaviour;

  static constexpr bool DontDestroyOnLoad = false;

  /// Starts a match against it, of the game type that the player queued for.
  static void Play(std::string roomName);

  /// The highest tower next to a board's galaxy power block, and that block; -1 for what there is
  /// not.
  static std::pair<int, int> CheckGalaxyPower(int groupId = Match3Config::RemoteUserGroupId);
  /// The road segment of board 1's front enemy; 0 without one.
  static int GetAheadEnemyLineIndex();
  static bool IsEasyGoingStatus() { return GetAheadEnemyLineIndex() == 0; }
  /// Seconds to think: fewer, the further the front enemy has come.
  static float GetDelayByEnemyPos();

  /// Fills the opponent's card from the server's record, or with a deck of its own without one.
  void SetAiData(std::string roomName);
  void UpdateSkillList();
  void Init() { SetAiType(); }
  void Run();
  void Stop();
  void Reset();

  int CriticalDamage = 0;
  std::map<EBlockType, EBlockSkillType> SkillTypes;
  std::map<EBlockSkillType, int> SkillLevels;
  /// The match id under which its server checks are posted.
  std::string RoomName;
  std::string NickName;
  int Trophy = 0;

 private:
  using Deck = std::vector<std::pair<EBlockSkillType, int>>;

  void OnDestroy() override { _aiPlayer.reset(); }
  void SetDeck(const Deck& deck);
  void SetAiType();
  Routine DoAiPlay();
  /// Until board 1 can pay for a move, or the boards have gone.
  Task<> WaitForEnoughCostToPlay();
  Task<> DisplayHelloEmoticon();

  Owned<AiPlayerBase> _aiPlayer;
};

}  // namespace Lumaris
