// The ranking half of an event's page.
#pragma once

#include "game/lobby/events/LobbyEventSubView.h"

namespace Lumaris {

class LobbyEventRankScrollView;

// Not made directly: the inherited constructor stays protected, and a subclass names the event.
class LobbyEventRankView : public LobbyEventSubView {
 public:
  void BindFields(Fields& fields) override;

  void Init();
  void UpdateView();
  // Restarts the countdown too, as the running one belongs to the edition before.
  void SetNewEvent();
  bool IsScrolling() const;

 protected:
  using LobbyEventSubView::LobbyEventSubView;

 private:
  void OnEnable() override;
  // The load is started and not awaited, so the countdown goes on to watch for the rewards' end
  // meanwhile.
  void OnEventEnded() override { UpdateRank(); }
  void DisplayRank();
  /// Fetches the final ranking.
  Task<> UpdateRank();
  void ShowRules() const;

  Ref<Button> btnGroupEventDesc;
  Ref<Text> txtNoRecords;
  Ref<LobbyEventRankScrollView> rankScrollView;
};

class LobbyEventRank : public LobbyEventRankView {
 public:
  LobbyEventRank() : LobbyEventRankView(SoloEvent::SupportTower) {}
};

class LobbyEventChallengeModeRankView : public LobbyEventRankView {
 public:
  LobbyEventChallengeModeRankView() : LobbyEventRankView(SoloEvent::ChallengeMode) {}
};

}  // namespace Lumaris
