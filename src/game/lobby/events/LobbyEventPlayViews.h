// What each event's play view adds to the shared one.
#pragma once

#include "game/lobby/events/LobbyEventPlayView.h"

namespace Lumaris {

/// The season and its support tower, which the player's own deck must do without.
class LobbyEventSolo : public LobbyEventPlayView {
 public:
  LobbyEventSolo();
  void BindFields(Fields& fields) override;

 private:
  void InitEventUi(const EventRow& edition) override;
  void OnBtnEventInfoClicked() override;
  EBlockSkillType BarredTower() const override { return _supportTowerType; }
  void OnBtnTowerInfoClicked();

  static const Traits SupportTraits;

  Ref<Image> imgSupportTower;
  Ref<Button> btnTowerInfo;
  Ref<Text> txtEventSeason;
  EBlockSkillType _supportTowerType = EBlockSkillType::None;
};

/// The player's best time.
class LobbyEventChallengeModePlayView : public LobbyEventPlayView {
 public:
  LobbyEventChallengeModePlayView();
  void BindFields(Fields& fields) override;

 private:
  void InitEventUi(const EventRow& edition) override;
  void UpdatePlayButtons() override;
  void OnBtnEventInfoClicked() override;

  static const Traits ChallengeTraits;

  Ref<Text> txtBestRecord;
};

}  // namespace Lumaris
