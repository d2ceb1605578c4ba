/*
 * Runs the lobby's home page: play buttons, co-op tickets, skill slots, deck tabs and season pass.
 * SetUp builds the page and starts the day watch; after that, observer events and server answers
 * lead back to UpdatePlayButtons and UpdateSkillSlots, which redraw from the account in
 * ServerModel. Two coroutines look after the change of day: the refill countdown is started while
 * no ticket is left, and WatchTheDay waits for a doubt about the date. They share _ticketsDay and
 * _refillCountdown, so that one does not ask for tickets the other is seeing to. Play is the
 * common way into a match for both modes.
 */
#include "game/lobby/home/LobbyHome.h"

#include "base/DateTime.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/lifetime/Guarded.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AdManager.h"
#include "game/app/GameManager.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/events/LocalPushManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/assets/AssetsKey.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/home/LobbyHomeCoOpBox.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/lobby/seasonpass/UiSeasonPass.h"
#include "game/lobby/shell/LobbyTab.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/lobby/towers/DeckTabs.h"
#include "game/lobby/towers/LobbyHomeSkillSlot.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayServer.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

using ETutorialType = TutorialManager::ETutorialType;

constexpr int DefaultTicketPurchaseLimit = 10;
/// From the tab items up to the bar's edge, in the world.
constexpr float TabBarReach = 52;
constexpr double IdleAnimationDelaySeconds = 0.3;

constexpr Color TicketCountColor = Color::FromHex(0xF1FF09);
constexpr Color SpentButtonColor = Color::FromHex(0x2B2B2B);
constexpr Color SpentTextColor = Color::FromHex(0x434343);

// By reference: a caller can change the account itself, as the switch of decks does.
Models::UserInit& Account() { return ServerModel::Instance()->UserInit; }

DateTime Today() { return TimeManager::Instance()->LocalTime().Date(); }

// The limit is exclusive: with the default of 10, a ticket can still be bought at 9 refills and no
// longer at 10.
bool CanBuyTicket() {
  const int limit = StaticsExtensions::GetSystem(StaticSystem::CoopTicketPurchaseLimit,
                                                 DefaultTicketPurchaseLimit);
  return Account().Attr.CoopTicket.Refill < limit;
}

// Rebind resets the animator first, so the idle state does not begin from what an earlier state
// left on the button.
void PlayIdle(const Ref<Button>& button, std::string_view state) {
  const Ref<Animator> animator = button->GetNode()->GetComponent<Animator>();
  animator->Rebind();
  animator->Play(state);
}

}  // namespace

void LobbyHome::BindFields(Fields& fields) {
  LobbyViewBase::BindFields(fields);
  BIND(uiSeasonPass, lobbyHomeCoOpBox, objSkillContainer, btnTabs, txtBtnTabs);
  BIND(btnStartPvPMode, btnStartCoOpMode, txtBtnStartPvp, txtBtnStartCoOp);
  BIND(txtBtnStartCoOpPlayCount, objCoOpNormal, objCoOpNoTicket, btnAddCoOpTicketByAd);
  BIND(txtChargeTitle, txtChargeRemainTime, imgDiaForCoOpTicket, txtDiaForCoOpTicket);
}

void LobbyHome::OnEnable() {
  _isBtnPlayActive = true;
  using enum EObserverKey;
  Listen({LobbyUiEquippedSkillUpdated, LobbyUserDeckIndexUpdate, LobbyTowerModelUpdated,
          LobbyCoopTicketUpdated});
}

void LobbyHome::OnDisable() {
  _isBtnPlayActive = false;
  StopListening();
}

// The other keys listened for concern towers and decks, and the slots are simply redrawn for them.
// A ticket change also renews the local push for the recharge.
void LobbyHome::OnReceive(EObserverKey key, Hashtable& param) {
  if (key != EObserverKey::LobbyCoopTicketUpdated) return UpdateSkillSlots();
  UpdatePlayButtons();
  LocalPushManager::Instance()->AddCoopTicketRechargedLocalPush();
}

Task<> LobbyHome::SetUp() {
  // Awaited first, so the deck tabs cannot be touched before the slots exist.
  co_await InitSkillSlots();
  ActiveButtons();
  lobbyHomeCoOpBox->SetUp();
  UpdatePlayButtons();
  uiSeasonPass->Init();
  Initialized = true;
  LocalPushManager::Instance()->AddCoopTicketRechargedLocalPush();
  // Set before the watch starts, which compares the date with it.
  _ticketsDay = Today();
  // Both signals just raise a flag. The watch picks it up within about a second while the lobby
  // shows, so several signals close together lead to one request.
  TimeManager::Instance()->OnStoodStill.Subscribe(this, [this] { _isDayInDoubt = true; });
  TimeManager::Instance()->OnDayTurned.Subscribe(this, [this] { _isDayInDoubt = true; });
  _dayWatch = WatchTheDay();
}

void LobbyHome::ActiveButtons() {
  SetButtonAction(btnStartPvPMode, [this] { Play(EGameType::Pvp); });
  SetButtonAction(btnStartCoOpMode, [this] { Play(EGameType::CoOp); });
  for (int i = 0; i < std::ssize(btnTabs); ++i) {
    // The index is captured by value: a reference would outlive the loop variable.
    SetButtonAction(btnTabs[i], [this, i] { OnSkillTabTouched(i); }, ButtonType::Select);
  }
  SetButtonAction(btnAddCoOpTicketByAd, [this] { OnBtnCoOpTicketByAdClicked(); });
}

void LobbyHome::UpdateView() {
  UpdatePlayButtons();
  uiSeasonPass->UpdateView();
  lobbyHomeCoOpBox->UpdateCoOpKey(SaturateToInt(Account().Attr.Currency.CoopKey), false);
}

bool LobbyHome::IsTabSlidingLocked() const { return uiSeasonPass->IsScrolling(); }

Ref<Node> LobbyHome::PvpPlayButton() const { return btnStartPvPMode->GetNode(); }

Ref<Node> LobbyHome::CoOpPlayButton() const { return btnStartCoOpMode->GetNode(); }

// The checks run from silent refusals to ones the player is told about. A touch during a drag, a
// reward or a loading tutorial is dropped; co-op without tickets offers to buy one if the limit
// allows; being offline shows an alert.
Task<> LobbyHome::Play(EGameType type) {
  if (LobbyMain::Instance()->TabSlider()->IsDragging() || !_isBtnPlayActive) co_return;
  if (RewardEffect::IsDisplaying || TutorialManager::IsLoadingTutorial) co_return;

  const Ref<PopupManager> popups = PopupManager::Instance();
  if (type == EGameType::CoOp && Account().Attr.CoopTicket.Count == 0) {
    if (CanBuyTicket()) popups->ShowPopupBuyCoOpTicket();
    co_return;
  }
  if (!NetworkHelper::IsInternetAvailable()) {
    popups->ShowAlert("NETWORK_ERROR_BAD_STATUS");
    co_return;
  }

  // Set after the checks, so a refused touch leaves the last game type in place.
  Match3Config::SetGameType(type);
  Server::Instance()->Relay->LocalPlayerInfo.InitializeLocalPlayer();
  if (TutorialManager::IsTutorial ||
      TutorialManager::Instance()->TutorialLevel == ETutorialType::GalaxyPower) {
    co_await PlayTutorialMatch(type);
  } else {
    popups->ShowPopupMatchReady(false);
  }
}

Task<> LobbyHome::PlayTutorialMatch(EGameType type) {
  _isBtnPlayActive = false;
  // If the match does not start, the player must be able to try again.
  const ScopeGuard giveButtonsBack([this] { _isBtnPlayActive = true; });

  const Ref<TutorialManager> tutorials = TutorialManager::Instance();
  if (tutorials->TutorialLevel == ETutorialType::FirstGame) {
    Analytics::LogEvent("lobby_tuto1_battle");
    Attribution::SendEvent("start_tutorial", {{"tutorial", "FirstGame"}});
  } else if (tutorials->TutorialLevel == ETutorialType::GalaxyPower) {
    const bool isPvp = type == EGameType::Pvp;
    Analytics::LogEvent(isPvp ? "lobby_tuto2_battle" : "lobby_tuto2_co_op");
    Attribution::SendEvent("start_tutorial",
                           {{"tutorial", "GalaxyPower"}, {"type", isPvp ? "pvp" : "coop"}});
    co_await tutorials->ReadyForTutorial(ETutorialType::GalaxyPower);
  }
  LobbyMain::Instance()->HideTutorialView();
  co_await GameManager::Instance()->PlayWithAi("");
}

Task<> LobbyHome::DisplayButtonActiveAnimation() {
  co_await WaitSeconds(IdleAnimationDelaySeconds);
  PlayIdle(btnStartCoOpMode, "BtnStartCoOpAnim_idle");
  PlayIdle(btnStartPvPMode, "BtnStartPvpAnim_idle");
}

// Redraws the play buttons and the ticket area from the account's present figures, and starts the
// refill countdown when no ticket is left.
void LobbyHome::UpdatePlayButtons() {
  UpdateButtonPosition();
  txtBtnStartPvp->SetText(LocaleUtil::ToLocale("LOBBY_HOME_PVP"));
  txtBtnStartCoOp->SetText(LocaleUtil::ToLocale("LOBBY_HOME_COOP"));

  const Models::CoopTicket& tickets = Account().Attr.CoopTicket;
  const bool hasTicket = tickets.Count > 0;
  // As the top bar's amounts: a hand past what any sheet gives ran past the button.
  txtBtnStartCoOpPlayCount->SetText(
      Format("{0} / {1}", SaturateToInt(tickets.Count), SaturateToInt(tickets.Max)));
  objCoOpNormal->SetActive(hasTicket);
  objCoOpNoTicket->SetActive(!hasTicket);
  btnStartCoOpMode->GetImage()->SetColor(hasTicket ? Color::White() : SpentButtonColor);
  txtBtnStartCoOp->SetColor(hasTicket ? Color::White() : SpentTextColor);
  txtBtnStartCoOpPlayCount->SetColor(hasTicket ? TicketCountColor : SpentTextColor);

  const bool canBuy = CanBuyTicket();
  imgDiaForCoOpTicket->SetActive(canBuy);
  txtDiaForCoOpTicket->SetActive(canBuy);
  // Without the price the two lines sit lower: the title moves from 39 to 22 and the time from 13
  // to -12.
  txtChargeTitle->GetRect()->SetAnchoredPosition({0, canBuy ? 39 : 22});
  txtChargeRemainTime->GetRect()->SetAnchoredPosition({0, canBuy ? 13 : -12});
  btnAddCoOpTicketByAd->SetActive(Account().Attr.Ads.CoopTicket.DailyCount > 0);

  // This method runs on many occasions, so a countdown already under way is left alone; a second
  // one would ask for the tickets again at midnight.
  if (!hasTicket && !_refillCountdown.IsRunning()) {
    _refillCountdown = DisplayRemainTimeToRechargeCoopTicket();
  }
}

void LobbyHome::UpdateButtonPosition() {
  _isBtnPlayActive = true;
  const float tabBarEdge = LobbyMain::Instance()->LobbyTab()->GetTabPosY() + TabBarReach;
  // Halfway between the tab bar's edge and the deck tabs. With the tab items at -500 the edge is
  // at -448, and deck tabs at -100 give a y of -274.
  const float y = (tabBarEdge + btnTabs.front()->GetNode()->Position().y) / 2;
  for (const Ref<Node>& button : {PvpPlayButton(), CoOpPlayButton()}) {
    button->SetXY({button->Position().x, y});
  }
}

Task<> LobbyHome::DisplayRemainTimeToRechargeCoopTicket() {
  txtChargeTitle->SetText(LocaleUtil::ToLocale("LOBBY_HOME_COOP_TICKET_REFRESH_REMAINS"));
  // The clock may jump over midnight, so it is the date that tells.
  const DateTime day = Today();
  while (Today() == day) {
    const TimeSpan left = std::max(TimeManager::GetRemainTimeToMidnight(), TimeSpan::Zero());
    txtChargeRemainTime->SetText(left.ToString("hh\\:mm\\:ss"));
    co_await WaitSeconds(1);
  }
  co_await Server::Instance()->AttrCoopTicket(Account().Token);
  _ticketsDay = Today();
  // Cleared before the redraw: UpdatePlayButtons would otherwise find this countdown still running
  // and start no new one if the tickets are still at 0.
  _refillCountdown = {};
  UpdatePlayButtons();
}

// The backend gives the day's tickets and ads at the day's turn, whatever the player holds. After
// a sleep the game's clock is behind, and only the server's time can say whether a day has turned.
Task<> LobbyHome::WatchTheDay() {
  // The wait is in the loop's step, so a continue passes through it too. A quiet watch therefore
  // looks once a second and does not spin.
  for (;; co_await WaitSeconds(1)) {
    // A match hides the lobby, and a game that slept through one has its own way back to take
    // first: the day's figures are asked once the lobby shows again.
    if (!ActiveInHierarchy() || !_isDayInDoubt) continue;
    co_await Server::Instance()->AttrAds(Account().Token);
    // The answer brought the server's time, and the day that it turned to is asked for now.
    TimeManager::Instance()->UpdateData();
    _isDayInDoubt = false;
    // The ads are redrawn even if the date has not changed; the tickets below need a new day.
    ShowTheDaysAds();
    // Read before the request, so _ticketsDay records the day that was asked for even if midnight
    // passes during the wait.
    const DateTime day = Today();
    // A running refill countdown ends with the day and asks for the tickets itself.
    if (day != _ticketsDay && !_refillCountdown.IsRunning()) {
      co_await Server::Instance()->AttrCoopTicket(Account().Token);
      _ticketsDay = day;
      UpdatePlayButtons();
    }
  }
}

// What else in the lobby offers an ad by its daily count draws it again: the mailbox's ad and its
// badge, and the event pages' ticket and galaxy power ads.
void LobbyHome::ShowTheDaysAds() {
  using enum EObserverKey;
  for (const EObserverKey key : {MessageUpdated, UnreadMessageUpdated, LobbySoloTicketUpdated,
                                 LobbyChallengeTicketUpdated}) {
    ObserverManager::Instance()->Notify(key);
  }
}

void LobbyHome::OnBtnCoOpTicketByAdClicked() {
  // The count is checked again here, since the button shows it as of the last redraw.
  if (Account().Attr.Ads.CoopTicket.DailyCount <= 0 || RewardEffect::IsDisplaying) return;
  // The page may go away while the ad runs, so the callback is guarded by its lifetime. An ad that
  // does not count as watched claims nothing.
  AdManager::Instance()->Show(AdManager::EPlacement::CoOpTicket,
                              Guarded(this, [this](bool watched) {
                                if (watched) ClaimAdReward();
                              }));
}

Task<> LobbyHome::ClaimAdReward() {
  const ResponseData response =
      co_await Server::Instance()->AttrAdsClaim(Account().Token, EAdType::CoOpTicket);
  if (response.Success) UpdatePlayButtons();
}

Task<> LobbyHome::InitSkillSlots() {
  const auto pattern = co_await AssetsUtil::LoadAsync(AssetsKey::LobbyHomeSkillSlot);
  for (const auto& [blockType, skillType] : Account().Tower.Decks.PlayingDeckInfo()) {
    // Without the pattern no slots are made, but the deck tabs are still marked below.
    if (!pattern.Success) break;
    const auto owned = Account().Tower.GetSkillDataBySkillType(skillType);
    // A tower the player does not own has no level to show, so it gets no slot.
    if (!owned) {
      Log::Error("skillData is null");
      continue;
    }
    _skillSlots.push_back(pattern.Data.Instantiate<LobbyHomeSkillSlot>(objSkillContainer));
    _skillSlots.back()->Init(blockType, skillType, SaturateToInt(owned->Lv));
  }
  UpdatePlayingDeckIndex();
}

// Changes what the slots made at set-up show and adds none. A block type missing from the deck
// leaves its slot as it was.
void LobbyHome::UpdateSkillSlots() {
  const Models::Decks::Deck& deck = Account().Tower.Decks.PlayingDeckInfo();
  // By each slot's own block type: a slot left out at set-up would shift every index after it.
  for (const Ref<LobbyHomeSkillSlot>& slot : _skillSlots) {
    if (deck.contains(slot->BlockType)) slot->UpdateItem(deck.at(slot->BlockType));
  }
  UpdatePlayingDeckIndex();
}

void LobbyHome::UpdatePlayingDeckIndex() {
  DeckTabs::MarkSelected(btnTabs, txtBtnTabs, Account().Tower.Decks.PlayingDeckIndex);
}

// The model is changed before the notice goes out, because this page is among the listeners and
// redraws its slots from the new deck through OnReceive. Touching the tab already selected does
// nothing.
void LobbyHome::OnSkillTabTouched(int index) {
  Models::Decks& decks = Account().Tower.Decks;
  if (index == decks.PlayingDeckIndex) return;
  Analytics::LogEventToBoth("lobby_deck");
  decks.UpdatePlayingDeckIndex(index);
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyUserDeckIndexUpdate, index);
}

}  // namespace Lumaris
