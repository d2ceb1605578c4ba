// The playing half of an event's page: the deck, the tickets, the ads and the start button.
#pragma once

#include <map>
#include <vector>

#include "game/app/AdManager.h"
#include "game/lobby/common/BusListener.h"
#include "game/lobby/events/LobbyEventSubView.h"
#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"
#include "protocol/AdType.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

class LobbyHomeSkillSlot;

class LobbyEventPlayView : public LobbyEventSubView, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  Task<> Init();
  /// The player has now seen the present season.
  void UpdateView();
  void UpdateSkillSlots();
  void SetNewEvent();
  Vec3 PlayButtonPosition() const;

 protected:
  struct RewardedAd {
    AdManager::EPlacement Placement;
    EAdType Type;
  };
  /// In which the two views differ beyond their event.
  struct Traits {
    const char* StartLabelKey;
    const char* GalaxyOnState;
    const char* GalaxyOffState;
    EObserverKey TicketUpdated;
    RewardedAd TicketAd, GalaxyAd;
  };

  LobbyEventPlayView(const SoloEvent& event, const Traits& traits)
      : LobbyEventSubView(event), _traits(traits) {}

  /// Shows what belongs to the edition, which is null between two.
  virtual void InitEventUi(const EventRow& edition);
  virtual void UpdatePlayButtons();
  virtual void OnBtnEventInfoClicked() = 0;
  /// A tower that the deck must not hold.
  virtual EBlockSkillType BarredTower() const { return EBlockSkillType::None; }

  Ref<Button> btnEventInfo;
  Ref<Text> txtBtnStart;

 private:
  void OnEnable() override;
  void OnDisable() override { StopListening(); }
  void OnEventEnded() override { UpdatePlayButtons(); }

  Task<> InitSkillSlots();
  void OnSkillTabTouched(int index);

  void ShowNoEvent();
  void ShowEnded();
  void ShowRunning();
  void OnPlayButtonClicked();
  Routine DisplayRemainTimeToRechargePlayTicketRoutine();
  Task<> RefreshRechargeTime(int eventId);
  /// Asks the backend for the event's tickets of a new day, in place of the recharge countdown.
  Task<> ReloadTheDay();
  /// Runs `load` in place of the last load of the day's tickets, and of its asks again.
  void LoadTheDay(Task<> load);

  Task<> OnBtnSoloTicketByAdClicked();
  Task<> OnBtnGalaxyPowerBonusAdClicked();
  /// True when the ad was watched to its end and the server has paid for it.
  Task<bool> ClaimAdReward(RewardedAd ad, int64_t viewsLeft);

  Ref<Button> btnBack;
  Ref<Node> objSkillContainer;
  std::vector<Ref<Button>> btnTabs;
  std::vector<Ref<Text>> txtBtnTabs;
  Ref<Node> objButton, objSoloNormal, objSoloNoTicket;
  Ref<Button> btnStart, btnAddTicketByAd, btnAddGalaxyPowerByAd;
  Ref<Animator> aniStartButton;
  Ref<Image> imgBtnEmblem, imgBtnStartCount;
  Ref<Text> txtBtnStartPlayCount, txtBtnStartNoTicket, txtChargeTitle, txtChargeRemainTime;

  const Traits& _traits;
  std::map<EBlockType, Ref<LobbyHomeSkillSlot>> _skillSlots;
  Task<> _rechargeTicketTimeRoutine;
  Task<> _dayLoad;
};

}  // namespace Lumaris
