// The home tab: the way into a match, the selected deck, the key box and the season pass.
#pragma once

#include <vector>

#include "base/DateTime.h"
#include "engine/tasks/Task.h"
#include "game/lobby/LobbyViewBase.h"
#include "game/lobby/common/BusListener.h"
#include "game/match/Match3Config.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyHomeCoOpBox;
class LobbyHomeSkillSlot;
class UiSeasonPass;

class LobbyHome : public LobbyViewBase, public BusListener {
 public:
  void BindFields(Fields& fields) override;
  void Init() override { SetUp(); }
  void UpdateView() override;
  bool IsTabSlidingLocked() const override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Opens the matchmaking, or starts a tutorial's match against the computer.
  Task<> Play(EGameType type);
  void OnSkillTabTouched(int index);
  void OnBtnCoOpTicketByAdClicked();
  Task<> DisplayButtonActiveAnimation();

  Ref<Node> GetButtonPvpMatchTransform() const { return PvpPlayButton(); }
  Ref<Node> PvpPlayButton() const;
  Ref<Node> CoOpPlayButton() const;
  Ref<LobbyHomeCoOpBox> CoOpBox() const { return lobbyHomeCoOpBox; }
  Ref<UiSeasonPass> SeasonPass() const { return uiSeasonPass; }

 private:
  void OnEnable() override;
  void OnDisable() override;

  Task<> SetUp();
  void ActiveButtons();
  Task<> PlayTutorialMatch(EGameType type);

  void UpdatePlayButtons();
  void UpdateButtonPosition();
  Task<> DisplayRemainTimeToRechargeCoopTicket();
  Task<> WatchTheDay();
  static void ShowTheDaysAds();
  Task<> ClaimAdReward();

  Task<> InitSkillSlots();
  void UpdateSkillSlots();
  void UpdatePlayingDeckIndex();

  Ref<UiSeasonPass> uiSeasonPass;
  Ref<LobbyHomeCoOpBox> lobbyHomeCoOpBox;
  Ref<Node> objSkillContainer, objCoOpNormal, objCoOpNoTicket;
  std::vector<Ref<Button>> btnTabs;
  std::vector<Ref<Text>> txtBtnTabs;
  Ref<Button> btnStartPvPMode, btnStartCoOpMode, btnAddCoOpTicketByAd;
  Ref<Text> txtBtnStartPvp, txtBtnStartCoOp, txtBtnStartCoOpPlayCount;
  Ref<Text> txtChargeTitle, txtChargeRemainTime, txtDiaForCoOpTicket;
  Ref<Image> imgDiaForCoOpTicket;

  std::vector<Ref<LobbyHomeSkillSlot>> _skillSlots;
  Task<> _refillCountdown;
  Task<> _dayWatch;
  /// The local day of the tickets shown.
  DateTime _ticketsDay;
  /// The game stood still or the day turned, so the day's figures shown may be yesterday's.
  bool _isDayInDoubt = false;
  bool _isBtnPlayActive = true;
};

}  // namespace Lumaris
