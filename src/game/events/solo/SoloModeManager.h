// The two solo events: starting their matches, their bonuses, their ranks and their seasons.
//
// Its bodies are in SoloModeManager.cpp and SoloModeManager{Bonus,Play}.cpp.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "game/events/solo/SoloModeControllers.h"
#include "game/framework/singletons/Singleton.h"

namespace Lumaris {

class SoloModeManager : public Singleton<SoloModeManager> {
 public:
  /// Seconds after which an event's records are loaded again.
  static constexpr int SoloModeModelUpdateAvailableTime = 300;

  /// Loads both events' records.
  Task<> Initialize();

  // A match

  /// Spends a ticket and starts the match, through the event's tutorial if that is still to do.
  /// When the server refuses, nothing has changed.
  Task<> Play(ESingleGameType type, int eventId);
  void OnInGameInitialized();
  void OnInGameBegin();
  void OnInGameEnd();
  /// Either event's tutorial teaches the switch.
  bool HasSwitchTutorialDone() const;
  void SetLastSoloModeScoreDiff(EventType type, int diff) { _lastEventModeScoreDiff[type] = diff; }
  int GetLastEventModeScoreDiff(EventType type) const;

  // The galaxy power that an ad earns for the next match. It lapses with its edition.

  void SetGalaxyPowerBonus(bool active, EventType type, int eventId);
  bool HasGalaxyPowerBonus(EventType type) const;
  /// Whether to offer it. The first answer of a day is stored, and stands for that day.
  bool GalaxyPowerBonusAdAvailable(EventType type);

  // Records and ranks

  bool ModelUpdateRequired(EventType type) const;
  /// Does nothing unless it is required.
  Task<> UpdateModel(EventType type);
  /// After every load of the records. A better rank than before leaves a rank-up to show.
  void UpdateEventModelUpdateTime(EventType type);
  int GetUserRankByType(EventType type) const;
  int GetUserOldRankByType(EventType type) const;
  bool RankUpdatedByType(EventType type) const;
  /// The rank-up has been shown.
  void UpdateRankInfo(EventType type) { _oldRankByEvent[type] = GetUserRankByType(type); }

  // Alert marks

  bool HasClaimableReward(EventType type) const;
  bool CheckLobbyEventTabAlertIconRequired();
  // The first season that a player sees is stored, and is not new.
  bool CheckNewSoloModeEventBegin() { return CheckNewEventBegin(SoloEvent::SupportTower); }
  bool CheckNewChallengeModeEventBegin() { return CheckNewEventBegin(SoloEvent::ChallengeMode); }

  int BoardSizeRow = 9;
  int BoardSizeCol = 6;
  // The controllers of each event's last match.
  Owned<SoloModeControllerSupportTower> SupportTower;
  Owned<SoloModeControllerChallengeMode> ChallengeMode;
  /// The controller of the challenge match being played or just ended. Null, logged as an error,
  /// for a challenge match that its event did not begin.
  const SoloModeControllerChallengeMode* ChallengeOfThisMatch() const;
  /// The edition that the match being played or just ended was made in, which its claim names
  /// even once another edition runs; 0 before one.
  int EditionOfThisMatch() const { return _matchEdition; }
  /// Event types.
  std::vector<int> CompletedTutorials;

 private:
  int _matchEdition = 0;
  Task<bool> SetUpEvent(EventType type);
  static int GetUserModelRankByEventType(EventType type);
  static bool CheckNewEventBegin(const SoloEvent& event);

  void SetBoardSize(const SoloEvent& event);
  void InitController(const SoloEvent& event);
  Task<> CheckTutorial();
  void AddCompletedTutorials(std::string_view list);
  Task<> ReadyStage();

  static std::vector<int> ParseTutorialEvents(std::string_view list);
  static void StoreBonusOffer(const char* key, bool isOffered);
  static void ForgetRefusedBonusOffer();
  static bool CheckRatio(const char* key);

  Ref<ISoloModeController> _controller;
  std::map<EventType, int> _userRankByEvent;
  std::map<EventType, int> _oldRankByEvent;
  std::map<EventType, DateTime> _modelUpdatedTime;
  std::map<EventType, int> _lastEventModeScoreDiff;
};

}  // namespace Lumaris
