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
  Task<> ReadyForReset(bool disposeMatch) { return {}; }
  Task<> Rejoin(std::string roomName, bool hasBeenReady) { return {}; }
  Task<> RejoinOnAiPlay(bool checkNetwork) { return {}; }
  Task<> RejoinInGame(std::shared_ptr<Match3RejoinData> snapshot) { return {}; }

  /// Closes the popups, drops everything and boots again. Ignored while a reset is under way.
  static void ResetApp();
  /// Tells the player, even if another alert is up, and resets the app once that is closed.
  static void AlertAndResetApp(std::string contents);
  /// Once the server has deleted the account: forgets all that the device holds, and resets.
  Task<> Unregister();
  /// Drops the scene, the singletons and every static that belongs to one run of the app.
  static void EndRun();

  EStatus Status = EStatus::Lobby;
};

}  // namespace Lumaris
