/*
 * Runs the playing half of a solo event's page, from the deck slots to the start of a match. Init
 * creates the slots before it draws the buttons; OnEnable redraws both, and bus messages refresh
 * the part they concern. UpdatePlayButtons picks one of three looks from the edition and its end:
 * no event, ended or running. An empty hand may start a recharge countdown, which ends in a load
 * of the new day's tickets, and the turn of the day starts such a load too. Both pass through
 * LoadTheDay and reach the screen through UpdatePlayButtons.
 */
#include "game/lobby/events/LobbyEventPlayView.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/store/DataSaver.h"
#include "game/events/solo/EventCountdown.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/events/LobbyEvent.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/lobby/shell/LobbyTab.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/lobby/towers/DeckTabs.h"
#include "game/lobby/towers/LobbyHomeSkillSlot.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr const char* SkillSlotKey = "Assets/Orbitile/AA/Local/Lobby/Home/LobbyHomeSkillSlot";
// Only the figure after the slash: the player's count is not capped by it, so seven tickets read
// "7 / 5".
constexpr int MaxTickets = 5;
/// From the middle of the tab bar to its upper edge.
constexpr float TabBarHalfHeight = 52;

// The idle colours dim the button while there is no ticket to spend; the first two also serve when
// there is no edition.
constexpr Color IdleButton = Color::FromHex(0x2B2B2B);
constexpr Color IdleEmblem = Color::FromHex(0x505050);
constexpr Color IdleText = Color::FromHex(0x434343);
constexpr Color Ended = Color::FromHex(0x7B7B7B);
constexpr Color TicketCount = Color::FromHex(0xF1FF09);

Models::Tower& Towers() { return ServerModel::Instance()->UserInit.Tower; }

/// Tickets come back at midnight, which is of no use on the event's last day.
bool RechargesBeforeEnd(const StaticEvents& edition) {
  // The end is turned into local time first, because it is compared with the local clock by
  // calendar day. With an end at 10:00 tomorrow this is true all of today; from midnight on both
  // fall on the same day and it is false, though ten hours remain.
  const DateTime end = TimeManager::ConvertToLocalTime(EndOf(edition));
  const DateTime now = TimeManager::Instance()->LocalTime();
  return end.Date() != now.Date() && end > now;
}

}  // namespace

void LobbyEventPlayView::BindFields(Fields& fields) {
  LobbyEventSubView::BindFields(fields);
  BIND(btnBack, btnEventInfo, objSkillContainer, btnTabs, txtBtnTabs, objButton, objSoloNormal,
       objSoloNoTicket, btnStart, txtBtnStart, aniStartButton, imgBtnEmblem, imgBtnStartCount,
       txtBtnStartPlayCount, txtBtnStartNoTicket, txtChargeTitle, txtChargeRemainTime,
       btnAddTicketByAd, btnAddGalaxyPowerByAd);
}

Task<> LobbyEventPlayView::Init() {
  // The slots must exist before InitEventUi runs, since UpdateSkillSlots passes over a colour that
  // has no slot yet.
  co_await InitSkillSlots();
  for (int index = 0; index < std::ssize(btnTabs); ++index) {
    SetButtonAction(
        btnTabs[index], [this, index] { OnSkillTabTouched(index); }, ButtonType::Select);
  }
  SetButtonAction(btnBack, [] { LobbyMain::Instance()->LobbyEvent()->DisplaySelectView(); });

  // Centres the button area between the tab bar's upper edge and the deck tabs. With the bar at
  // 100 its edge is at 152, and with deck tabs at 552 the area is placed at (152 + 552) / 2 = 352.
  const float tabBarTop = LobbyMain::Instance()->LobbyTab()->GetTabPosY() + TabBarHalfHeight;
  const float deckTabsY = btnTabs.front()->GetNode()->Position().y;
  objButton->SetXY({objButton->Position().x, (tabBarTop + deckTabsY) / 2});
  InitEventUi(_event.RunningOrRewarding());
  TimeManager::Instance()->OnDayTurned.Subscribe(this, [this] { LoadTheDay(ReloadTheDay()); });
}

// Safe to repeat for the same edition or a new one. Without an edition the slots and buttons are
// still drawn, but the touch actions below are not set.
void LobbyEventPlayView::InitEventUi(const EventRow& edition) {
  UpdateSkillSlots();
  UpdatePlayButtons();
  if (!edition) return;
  // Bound for every new edition too: a page set up between two would otherwise keep dead buttons.
  SetButtonAction(btnStart, [this] { OnPlayButtonClicked(); });
  SetButtonAction(btnAddTicketByAd, [this] { OnBtnSoloTicketByAdClicked(); });
  SetButtonAction(btnAddGalaxyPowerByAd, [this] { OnBtnGalaxyPowerBonusAdClicked(); });
  SetButtonAction(btnEventInfo, [this] { OnBtnEventInfoClicked(); });
}

void LobbyEventPlayView::OnEnable() {
  using enum EObserverKey;
  Listen({_traits.TicketUpdated, LobbyTowerModelUpdated, LobbyUiEquippedSkillUpdated,
          LobbyUserDeckIndexUpdate});
  // An edition that began while the page was closed has not been announced to it.
  SetNewEvent();
}

void LobbyEventPlayView::OnReceive(EObserverKey key, Hashtable& param) {
  // The ticket key differs by event and touches the buttons alone. The other keys listened to
  // concern towers or the deck, so they redraw the slots.
  if (key == _traits.TicketUpdated) return UpdatePlayButtons();
  UpdateSkillSlots();
}

// Asks for the edition afresh instead of taking one from the caller, so it serves both a reopened
// page and a reset announced by the bus.
void LobbyEventPlayView::SetNewEvent() {
  InitEventUi(_event.RunningOrRewarding());
  StartCountdown();
}

void LobbyEventPlayView::UpdateView() {
  UpdateSkillSlots();
  const EventRow edition = _event.RunningOrRewarding();
  // Without a saved season there is nothing to compare, and nothing is written here. With 4 saved
  // and edition 5 present, 5 is saved and the new event is announced; the next call finds 5 and
  // returns early.
  if (!edition || !DataSaver::Exists(_event.LastSeasonKey)) return;
  if (DataSaver::Load(_event.LastSeasonKey, 0) == edition->Seq) return;
  DataSaver::Save(_event.LastSeasonKey, edition->Seq);
  ObserverManager::Instance()->Notify(EObserverKey::LobbyEventNewEventBegin);
}

Vec3 LobbyEventPlayView::PlayButtonPosition() const { return btnStart->GetNode()->Position(); }

Task<> LobbyEventPlayView::InitSkillSlots() {
  // A copy, since an answer from the server may replace the deck during the waits.
  const Models::Decks::Deck deck = Towers().Decks.PlayingDeckInfo();
  for (const auto& [colour, tower] : deck) {
    const auto owned = Towers().GetSkillDataBySkillType(tower);
    // A tower without owned data gets no slot, because its level is needed to fill one. The
    // remaining colours are still built.
    if (!owned) {
      Log::Error("skillData is null");
      continue;
    }
    const Ref<Node> node = co_await InstantiateAsync(SkillSlotKey, objSkillContainer);
    // The container may yield no node after the wait; that colour then stays out of the map, and
    // later updates skip it.
    if (!node) continue;
    _skillSlots[colour] = node->GetComponent<LobbyHomeSkillSlot>();
    _skillSlots[colour]->Init(colour, tower, static_cast<int>(owned->Lv));
  }
}

void LobbyEventPlayView::UpdateSkillSlots() {
  for (const auto& [colour, tower] : Towers().Decks.PlayingDeckInfo()) {
    const auto slot = _skillSlots.find(colour);
    // Also met while InitSkillSlots is still waiting, as OnEnable or a bus message can ask for a
    // redraw before every slot is in.
    if (slot == _skillSlots.end()) continue;
    slot->second->UpdateItem(tower);
    // Checked at each redraw, since a new edition can bar another tower and a deck change can
    // bring the barred one in.
    if (tower == BarredTower()) slot->second->SetUnavailableBySupportTower();
  }
  DeckTabs::MarkSelected(btnTabs, txtBtnTabs, Towers().Decks.PlayingDeckIndex);
}

void LobbyEventPlayView::OnSkillTabTouched(int index) {
  // A touch on the deck already in play is neither logged nor announced.
  if (index == Towers().Decks.PlayingDeckIndex) return;
  Analytics::LogEventToBoth("lobby_deck");
  Towers().Decks.UpdatePlayingDeckIndex(index);
  // The slots are not redrawn here: this view listens to the same key, and OnReceive redraws the
  // slots and the tab mark. The index must be changed before the notice, or the redraw would read
  // the old deck.
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyUserDeckIndexUpdate, index);
}

void LobbyEventPlayView::UpdatePlayButtons() {
  const EventRow edition = _event.RunningOrRewarding();
  if (!edition) return ShowNoEvent();
  // An empty NextLook means that the end has been reached. An edition that is only paying out
  // rewards can therefore still be found above, yet is drawn as ended.
  if (!EventCountdown::NextLook(EndOf(*edition))) return ShowEnded();
  ShowRunning();
}

void LobbyEventPlayView::ShowNoEvent() {
  Log::Warning("Event Data NULL");
  btnStart->GetImage()->SetColor(IdleButton);
  imgBtnEmblem->SetColor(IdleEmblem);
  btnAddGalaxyPowerByAd->SetActive(false);
  objSoloNoTicket->SetActive(false);
}

// Uses the normal layout even for an empty hand, so that neither the ticket count nor the recharge
// text suggests another match.
void LobbyEventPlayView::ShowEnded() {
  objSoloNormal->SetActive(true);
  objSoloNoTicket->SetActive(false);
  btnAddGalaxyPowerByAd->SetActive(false);
  btnStart->GetImage()->SetColor(Ended);
  imgBtnEmblem->SetColor(IdleEmblem);
  txtBtnStart->SetColor(Ended);
  imgBtnStartCount->SetActive(false);
  txtBtnStartPlayCount->SetActive(false);
}

void LobbyEventPlayView::ShowRunning() {
  const Ref<SoloModeManager> manager = SoloModeManager::Instance();
  const bool hasTickets = _event.Tickets() != 0;
  // Picks white with tickets in hand and the given idle colour without, so one rule lights or dims
  // the button, emblem and labels together.
  const auto lit = [hasTickets](Color idle) { return hasTickets ? Color::White() : idle; };

  txtBtnStart->SetKey(_traits.StartLabelKey);
  // As the top bar's amounts: a hand past what any day gives ran past the button.
  txtBtnStartPlayCount->SetText(Format("{0} / {1}", SaturateToInt(_event.Tickets()), MaxTickets));
  imgBtnStartCount->SetActive(true);
  txtBtnStartPlayCount->SetActive(true);
  objSoloNormal->SetActive(hasTickets);
  objSoloNoTicket->SetActive(!hasTickets);

  btnStart->GetImage()->SetColor(lit(IdleButton));
  imgBtnEmblem->SetColor(lit(IdleEmblem));
  txtBtnStart->SetColor(lit(IdleText));
  txtBtnStartNoTicket->SetColor(lit(IdleText));
  txtBtnStartPlayCount->SetColor(hasTickets ? TicketCount : IdleText);

  btnAddTicketByAd->SetActive(_event.TicketAdsLeft() > 0);
  btnAddGalaxyPowerByAd->SetActive(manager->GalaxyPowerBonusAdAvailable(_event.Type));

  // Stopped before any return, so a redraw never leaves two countdowns writing to the same labels.
  // It starts again below only for an empty hand.
  _rechargeTicketTimeRoutine.Stop();
  // A hidden page starts neither countdown nor animation. OnEnable comes back here through
  // SetNewEvent and starts them then.
  if (!ActiveInHierarchy()) return;
  if (!hasTickets) _rechargeTicketTimeRoutine = DisplayRemainTimeToRechargePlayTicketRoutine();
  aniStartButton->Rebind();
  aniStartButton->Play(manager->HasGalaxyPowerBonus(_event.Type) ? _traits.GalaxyOnState
                                                                 : _traits.GalaxyOffState);
}

void LobbyEventPlayView::OnPlayButtonClicked() {
  if (LobbyMain::Instance()->TabSlider()->IsDragging() || RewardEffect::IsDisplaying) return;
  // Stricter than the drawing code, which also accepts an edition that is paying out rewards: a
  // match needs one that is running.
  const EventRow edition = _event.Running();
  if (!edition) return;
  // Checked again at the touch, because the end may have passed since the button was last drawn.
  // The player gets an alert in place of a match.
  if (!EventCountdown::NextLook(EndOf(*edition))) {
    PopupManager::Instance()->ShowAlert(EventCountdown::EndedKey);
    return;
  }
  if (_event.Tickets() <= 0) return;

  // One slot with the barred tower is enough to refuse the match. The deck is left as it is, for
  // the player to change.
  const auto isBarred = [this](const auto& slot) { return slot.second == BarredTower(); };
  if (std::ranges::any_of(Towers().Decks.PlayingDeckInfo(), isBarred)) {
    PopupManager::Instance()->ShowAlert("LOBBY_EVENT_ERROR_EQUIPPED_EVENT_TOWER");
    return;
  }
  SoloModeManager::Instance()->Play(_event.GameType, edition->Id);
}

Routine LobbyEventPlayView::DisplayRemainTimeToRechargePlayTicketRoutine() {
  const EventRow edition = _event.Running();
  const bool recharges = edition && RechargesBeforeEnd(*edition);
  // The plain no-ticket label and the countdown exclude each other: on the event's last day the
  // label shows and the routine ends here, with both countdown texts empty.
  txtBtnStartNoTicket->SetActive(!recharges);
  txtChargeTitle->SetText("");
  txtChargeRemainTime->SetText("");
  if (!recharges) co_return;
  txtChargeTitle->SetKey("LOBBY_EVENT_SOLO_TICKET_REFRESH_REMAINS");

  // Fixed once: the time to midnight starts over with the day, and a look may miss its zero.
  const Ref<TimeManager> clock = TimeManager::Instance();
  // With a server time of 21:30:00 and 2:30:00 left, the goal is 00:00:00. One second later the
  // label reads 02:29:59, worked out from the clock at each step, so a late wake-up does not add
  // up to an error.
  const DateTime midnight = clock->ServerTime() + TimeManager::GetRemainTimeToMidnight();
  co_await WaitSeconds(1);
  while (clock->ServerTime() < midnight) {
    txtChargeRemainTime->SetText(Format("{0:hh\\:mm\\:ss}", midnight - clock->ServerTime()));
    co_await WaitSeconds(1);
  }
  // One more second puts the request clearly past the turn of the day.
  co_await WaitSeconds(1);
  LoadTheDay(RefreshRechargeTime(edition->Id));
}

// While the server fails, a load asks again until it answers: each midnight, or a server's time
// that leaps a day at each answer, would leave one more of those beside the last, and their asks
// would grow without end. The latest load alone goes on.
void LobbyEventPlayView::LoadTheDay(Task<> load) {
  // The old load is stopped before its handle is overwritten; afterwards nothing here could reach
  // it.
  _dayLoad.Stop();
  _dayLoad = std::move(load);
}

Task<> LobbyEventPlayView::RefreshRechargeTime(int eventId) {
  // The loading popup covers the first ask alone. If that fails, the asks that follow run without
  // it.
  if (!(co_await PopupManager::Instance()->WhileLoading(_event.Load(eventId))).Success) {
    co_await SoloEvent::LoadAgainUntilAnswered(_event, eventId);
  }
  // Reached only once the server has answered. The redraw that follows starts a new countdown if
  // the hand is still empty.
  SoloModeManager::Instance()->UpdateEventModelUpdateTime(_event.Type);
  UpdatePlayButtons();
}

// The backend gives the day's tickets and ads at the day's turn, whatever the player holds, and
// the page would show yesterday's until its next reload. This reload stands for the countdown of
// an empty hand, which a redraw meanwhile would set to the next midnight.
Task<> LobbyEventPlayView::ReloadTheDay() {
  const EventRow edition = _event.RunningOrRewarding();
  if (!edition) co_return;
  // Stopped before the first wait, so the countdown cannot reach its end and start a load of its
  // own meanwhile. UpdatePlayButtons starts it again if it is still needed.
  _rechargeTicketTimeRoutine.Stop();
  if (!(co_await _event.Load(edition->Id)).Success) {
    co_await SoloEvent::LoadAgainUntilAnswered(_event, edition->Id);
  }
  SoloModeManager::Instance()->UpdateEventModelUpdateTime(_event.Type);
  UpdatePlayButtons();
}

Task<> LobbyEventPlayView::OnBtnSoloTicketByAdClicked() {
  // A refused, unfinished or unpaid ad leaves the buttons as they were.
  if (co_await ClaimAdReward(_traits.TicketAd, _event.TicketAdsLeft())) UpdatePlayButtons();
}

Task<> LobbyEventPlayView::OnBtnGalaxyPowerBonusAdClicked() {
  if (!co_await ClaimAdReward(_traits.GalaxyAd, _event.GalaxyAdsLeft())) co_return;
  const EventRow edition = _event.Running();
  // Set before the redraw, because ShowRunning asks for this bonus when it chooses the start
  // button's animation.
  SoloModeManager::Instance()->SetGalaxyPowerBonus(true, _event.Type, edition ? edition->Id : 1);
  DataSaver::Save(DataSaverKey::SoloModeGalaxyPowerBonusButtonActiveData, "");
  btnAddGalaxyPowerByAd->SetActive(false);
  UpdatePlayButtons();
}

// The steps run from cheap to costly: the views left, then the ad, then the server's claim. A
// failure at any of them gives false, and the claim is not sent for an ad that was not watched
// through.
Task<bool> LobbyEventPlayView::ClaimAdReward(RewardedAd ad, int64_t viewsLeft) {
  if (viewsLeft <= 0 || RewardEffect::IsDisplaying) co_return false;
  if (!co_await AdManager::Instance()->Watch(ad.Placement)) co_return false;
  const auto claim =
      Server::Instance()->AttrAdsClaim(ServerModel::Instance()->Token(), ToInt(ad.Type));
  co_return (co_await PopupManager::Instance()->WhileLoading(claim)).Success;
}

}  // namespace Lumaris
