// The game's status, and the way of a match from "play" back to the lobby.
//
// Its bodies are in GameManager.cpp (the start) and GameManager{End,Rejoin,Reset}.cpp.
#pragma once

#include <optional>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class PopupBase;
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
  /// Nothing but the return to the lobby leaves this status.
  bool HasEnded() const { return Status == EStatus::InGameEnd; }
  /// Ended, or decided by the other's give-up, whose alert holds the match as it stood until it
  /// ends it: nothing of the match goes on, and nothing of a match still to be played is shown.
  bool IsDecided() const;
  /// The match is being taken down, for a rejoin or a reset: what the player asked of it as it
  /// went is not carried out, and a rejoin brings it back to be asked again.
  bool IsBeingTakenDown() const { return _disposal.IsRunning(); }
  /// A match is being built, from the start or from a rejoin's snapshot.
  bool IsBuilding() const { return _isBuilding; }
  /// A networked match is being built, or waits for the opponent's build: it has not begun.
  bool IsAtStart() const { return _isAtStart; }
  /// A match runs on screen, not paused and not under the loading view: nothing that the game
  /// raises of its own accord may cover it then.
  bool IsLivePlay() const;

  // Starting a match.
  /// The master has every client of the room start building.
  void InitRelayMatch3Starter();
  /// Without a `roomId` it gets a match id of its own. After a failure nothing has changed.
  Task<> PlayWithAi(std::string roomId);
  Task<> PlayMultiGame();
  Task<> PlaySoloMode();
  /// Builds the boards and the HUD. On a fresh start the stage must be loaded.
  Task<> InitInGame(bool rejoin);
  /// Until the opponent has built its match, has left, or has let `OpponentLoadWaitSeconds` go by
  /// without a word of it, not counting while the match is held for a rejoin; then it counts as
  /// gone, and the match goes on without it. Static, as a step of the start (`_start`).
  static Task<> WaitForOpponentLoadComplete(float buildSeconds);
  /// Far longer than an honest peer takes to build a match and say so, over the slowest link
  /// played; the room service itself expects a loading master to speak within 10 s.
  static constexpr double OpponentLoadWaitSeconds = 30;

  /// What a pause is for. The match's own pause (an outage under the loading view, the room
  /// service gone, a return, the other side's pause, a question put to the player) stands the clock
  /// of play, so nothing that lasts is used up under it. A tutorial's talk stops the enemies, the
  /// waves and the skills while it speaks, but the clock of play runs on under it, so that what
  /// the scene waits for (a galaxy block forming) still comes.
  enum class EPause { Match, TutorialTalk };
  void PauseGame(bool tellPeer, EPause pause = EPause::Match);
  void ResumeGame(bool tellPeer);

  // Ending it.
  /// Claims the result and shows it. Only a match's first call counts.
  Task<> EndGame(int winnerGroupId);
  /// Brings the lobby back behind `endPopup`, and enters it once that has closed.
  Task<> LoadLobby(Ref<PopupBase> endPopup);
  Task<> DisposeMatch3();
  /// False, with the maintenance popup up, while the system sheet announces one.
  bool CheckAppMaintenanceTime();

  // Leaving it and coming back.
  void OnApplicationStatusChanged(bool focused);
  /// Covers the match with the loading view. The status stays, even when the match goes, but for
  /// a match against the computer or a solo one kept under it, which is paused until
  /// `RejoinOnAiPlay` uncovers it: nothing plays on while the player cannot.
  Task<> ReadyForReset(bool disposeMatch);
  /// Ends in the match or, with a disconnect claim, in the lobby. One runs at a time. A player
  /// taken out of the room (`isTakenOut`) has no match to go back to, and goes to the lobby.
  Task<> Rejoin(std::string roomName, bool hasBeenReady, bool isTakenOut = false);
  Task<> RejoinOnAiPlay(bool checkNetwork);
  /// Rebuilds the match from the snapshot of the player who stayed, and leaves it paused.
  Task<> RejoinInGame(std::shared_ptr<Match3RejoinData> snapshot);

  /// Closes the popups, drops everything and boots again. Ignored while a reset is under way.
  static void ResetApp();
  /// Tells the player, even if another alert is up, and resets the app once that is closed.
  static void AlertAndResetApp(std::string contents);
  /// Once the server has deleted the account: forgets all that the device holds, and resets.
  Task<> Unregister();
  /// The account `userId` is gone from this device (deleted or moved on another device, or the
  /// server's store is another): forgets what the device holds of it and what the player agreed
  /// to here, so that the account that begins next asks again. The device's own settings stay.
  static void ForgetAccount(std::string_view userId);
  /// Drops the scene, the singletons and every static that belongs to one run of the app.
  static void EndRun();

  EStatus Status = EStatus::Lobby;

 private:
  void OnPause(bool paused) override { OnApplicationStatusChanged(!paused); }
  void OnQuit() override;

  Task<> StartMultiGame();
  /// Gives the seconds that it took.
  /// The seconds it took; none when the match could not be built and has been refused.
  Task<std::optional<float>> BuildNewMatch();
  /// Takes a match that failed to build down, and brings the player home with word of it.
  Task<> RefuseMatch(std::string reason);
  /// False if the match ended before play began. Static, as a step of the start.
  static Task<bool> BeginMatch();
  static Task<> ReleaseUnusedResources();
  static void StopMatchSystems();
  static void EnterLobby();

  void OnBackground();
  void OnForeground();
  /// Pauses a running local match that the loading view is to cover.
  void HoldLocalMatch();
  Task<> ShowRejoinScreen();
  Task<> TakeMatchDown();
  Task<> RunRejoin(std::string roomName, bool hasBeenReady, bool isTakenOut);

  bool _focusedOutWhileInGame = false;
  /// A local match paused while the loading view covers it, to go on once it is uncovered.
  bool _isHeldUnderLoading = false;
  /// A match that is half built can be neither ended nor taken down.
  bool _isBuilding = false;
  bool _isAtStart = false;
  /// The start of a two-player match, from its build to its play. What it awaits after the build
  /// is static, a task of whoever awaits it, and so stops with it; a task of this object's own
  /// goes on when only the task that awaits it is stopped. A match held for a rejoin and then
  /// rebuilt from the other's snapshot is taken down, and its start with it: its wait for the
  /// other's build ran on, counted the other as gone at its bound while both played the rebuilt
  /// match, and told the player that the other had left.
  Task<> _start;
  Task<> _disposal;
  Task<> _rejoin;
};

}  // namespace Lumaris
