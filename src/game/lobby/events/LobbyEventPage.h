// One solo event's page: two sub-tabs, for playing and for the group's ranking.
#pragma once

#include "engine/render/Sprite.h"
#include "game/events/solo/SoloEvent.h"
#include "game/lobby/LobbyViewBase.h"
#include "game/lobby/common/BusListener.h"

namespace Velmora {
class Image;
}  // namespace Velmora

namespace Lumaris {

class LobbyEventPlayView;
class LobbyEventRankView;

class LobbyEventPage : public LobbyViewBase, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  // Starts the set-up without waiting for it. Init can return while the play view's slots are
  // still loading; Initialized tells when the page is complete.
  void Init() override { SetUp(); }
  void UpdateView() override;
  bool IsTabSlidingLocked() const override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  void UpdateSkillSlots();
  void SetNewEventUi();
  Vec3 RankTabPosition() const;
  Vec3 PlayButtonPosition() const;

 protected:
  // Protected, so that a page is made through a subclass that names its event.
  explicit LobbyEventPage(const SoloEvent& event) : _event(event) {}

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }

  Task<> SetUp();
  void ShowSubTab(bool isPlay);
  void UpdateRewardMark();

  Ref<Button> btnTabPlay, btnTabGroupRank;
  Sprite tabOn, tabOff;
  Ref<Image> imgHasEventReward;
  Ref<LobbyEventPlayView> playView;
  Ref<LobbyEventRankView> rankView;

  // Held by reference, not owned: the event object must outlive the page.
  const SoloEvent& _event;
};

// This class and the next differ only in the event they hand to the shared page.
class LobbyEventSupportTower : public LobbyEventPage {
 public:
  LobbyEventSupportTower() : LobbyEventPage(SoloEvent::SupportTower) {}
};

class LobbyEventChallengeMode : public LobbyEventPage {
 public:
  LobbyEventChallengeMode() : LobbyEventPage(SoloEvent::ChallengeMode) {}
};

}  // namespace Lumaris
