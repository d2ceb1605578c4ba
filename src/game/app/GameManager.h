// The game's status, and the way of a match from "play" back to the lobby.
#pragma once

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

struct Match3RejoinData;

class GameManager : public SceneSingleton<GameManager> {
 public:
  enum class EStatus {
    Lobby = 0,
    InGameReady = 1,
    InGamePlaying = 2,
    InGamePause = 3,
    InGameEnd = 4
  };

  bool IsPlaying() const {
    return Status == EStatus::InGamePlaying || Status == EStatus::InGamePause;
  }
  bool IsLobby() const { return Status == EStatus::Lobby; }

  // TODO(#8): the life cycle of a match.
  void InitRelayMatch3Starter() {}
  Task<> PlayWithAi(std::string roomId) { return {}; }
  Task<> PlayMultiGame() { return {}; }
  void EndGame(int winnerGroupId) { Status = EStatus::InGameEnd; }
  void PauseGame(bool tellPeer) { Status = EStatus::InGamePause; }
  void ResumeGame(bool tellPeer) { Status = EStatus::InGamePlaying; }

  // TODO(#10): leaving a match and coming back to it.
  void ResetApp() {}
  Task<> ReadyForReset(bool disposeMatch) { return {}; }
  Task<> Rejoin(std::string roomName, bool hasBeenReady) { return {}; }
  Task<> RejoinOnAiPlay(bool checkNetwork) { return {}; }
  Task<> RejoinInGame(std::shared_ptr<Match3RejoinData> snapshot) { return {}; }

  EStatus Status = EStatus::Lobby;
};

}  // namespace Lumaris
