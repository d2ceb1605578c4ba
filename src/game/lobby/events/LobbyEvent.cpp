/*
 * Runs the lobby's event tab: a selection screen with two events, each opening its own page.
 * UpdateUi is the centre: it works out whether each event is running, tints its button and starts
 * its countdown. When a countdown runs out it calls UpdateUi again, which notices the changed
 * status and has the event's data loaded anew if an edition is running. _activeEventView is the
 * open page, or null on the selection screen.
 */
#include "game/lobby/events/LobbyEvent.h"

#include "engine/assets/Fields.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/solo/EventCountdown.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/framework/time/TimeManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/events/LobbyEventPage.h"
#include "game/server/ResponseData.h"
#include "game/server/records/EventRecords.h"

namespace Lumaris {
namespace {

constexpr Color EndedTint = Color::FromHex(0x525252);
constexpr float EndedTitleAlpha = 0.28f;

}  // namespace

void LobbyEvent::BindFields(Fields& fields) {
  LobbyViewBase::BindFields(fields);
  BIND(objSelectEvent);
  // The names must match the asset's: SupportTower looks for btnEventSupportTower,
  // txtEventSupportTowerEventInfo and objSupportTowerEvent, among others.
  const auto bind = [&](Choice& choice, const std::string& name) {
    fields.Required("btnEvent" + name, choice.OpenButton);
    fields.Required("txtEvent" + name, choice.Title);
    fields.Required("txtEvent" + name + "EventInfo", choice.RemainTime);
    fields.Required("imgAlert" + name, choice.Alert);
    fields.Required("obj" + name + "Event", choice.Container);
    fields.Required("event" + name, choice.Page);
  };
  bind(_supportTower, "SupportTower");
  bind(_challengeMode, "ChallengeMode");
}

void LobbyEvent::Init() {
  DisplaySelectView();
  for (const Choice& choice : _choices) {
    choice.Title->SetKey(choice.TitleKey);
    // The handler keeps a reference to the choice, so the elements of _choices must stay where
    // they are for as long as the button can be pressed.
    SetButtonAction(choice.OpenButton, [this, &choice] { OpenPage(choice); });
    choice.Page->Init();
  }
  LobbyViewBase::Init();
  UpdateUi();
}

void LobbyEvent::OnEnable() {
  using enum EObserverKey;
  Listen({LobbyTowerModelUpdated, LobbyUiEquippedSkillUpdated, LobbyUserDeckIndexUpdate,
          LobbyEventRewardStatusUpdated});
  // Before Init the pages and their choices are not set up yet.
  if (Initialized) UpdateUi();
}

void LobbyEvent::OnReceive(EObserverKey key, Hashtable& param) {
  if (key == EObserverKey::LobbyEventRewardStatusUpdated) return UpdateAlerts();
  // The other keys concern towers and decks, which change the pages' slots but not the events'
  // status.
  UpdateSkillSlots();
}

void LobbyEvent::UpdateView() {
  if (LobbyMain::Instance()->CurrentLobbyType() == ELobbyType::Event) return;
  if (_activeEventView) _activeEventView->UpdateView();
  UpdateUi();
}

bool LobbyEvent::IsTabSlidingLocked() const {
  return _activeEventView && _activeEventView->IsTabSlidingLocked();
}

Vec3 LobbyEvent::RankTabPosition() const { return _supportTower.Page->RankTabPosition(); }
Vec3 LobbyEvent::PlayButtonPosition() const { return _supportTower.Page->PlayButtonPosition(); }

void LobbyEvent::UpdateSkillSlots() {
  for (const Choice& choice : _choices) choice.Page->UpdateSkillSlots();
}

void LobbyEvent::DisplaySelectView() {
  objSelectEvent->SetActive(true);
  for (const Choice& choice : _choices) choice.Container->SetActive(false);
  _activeEventView = nullptr;
}

void LobbyEvent::OpenPage(const Choice& chosen) {
  objSelectEvent->SetActive(false);
  // Compares addresses, so the argument must be an element of _choices; a copy would leave every
  // page hidden.
  for (const Choice& choice : _choices) choice.Container->SetActive(&choice == &chosen);
  _activeEventView = chosen.Page;
  _activeEventView->UpdateView();
}

void LobbyEvent::UpdateUi() {
  // Each pass starts a new countdown per event; an old one left running would write to the same
  // text.
  StopRoutines();
  UpdateAlerts();
  for (Choice& choice : _choices) {
    const bool isResetDue = CheckEventStatus(choice);
    const bool hasEnded = choice.Status == EventStatus::End;
    choice.OpenButton->GetImage()->SetColor(hasEnded ? EndedTint : Color::White());
    choice.Title->SetAlpha(hasEnded ? EndedTitleAlpha : 1);
    UpdateEventRemainTimeRoutine(choice.Event.Running(), choice.RemainTime);
    if (isResetDue) ResetUi(choice.Event.Type);
  }
}

void LobbyEvent::UpdateAlerts() {
  for (const Choice& choice : _choices) {
    choice.Alert->SetActive(SoloModeManager::Instance()->HasClaimableReward(choice.Event.Type));
  }
}

// Stores the new status as well as comparing it, so a second call in a row returns false. The
// first check starts from NotDefined and never counts as a change; later, both OnGoing to End and
// End to OnGoing do.
bool LobbyEvent::CheckEventStatus(Choice& choice) {
  // The reward period counts as the end here: only the page offers the rewards.
  const EventStatus previous = choice.Status;
  choice.Status = choice.Event.Running() ? EventStatus::OnGoing : EventStatus::End;
  return previous != EventStatus::NotDefined && previous != choice.Status;
}

Routine LobbyEvent::UpdateEventRemainTimeRoutine(EventRow edition, Ref<Text> text) {
  while (const auto wait = EventCountdown::Show(text, edition)) co_await WaitSeconds(*wait);
  // With no edition running there is no end to wait for, and refreshing here would start this
  // routine again without pause.
  if (!edition) co_return;

  // An event still runs at the very instant of its end, so a refresh then would come back here.
  const DateTime end = EndOf(*edition);
  co_await WaitFor([end] { return TimeManager::Instance()->ServerTime() > end; });
  UpdateUi();
}

void LobbyEvent::ResetUi(EventType type) {
  for (Choice& choice : _choices) {
    if (choice.Event.Type != type) continue;
    // Stops a reload still in progress, so that two don't clear and announce the same event.
    choice.StartingOver.Stop();
    choice.StartingOver = StartOver(type);
  }
}

Task<> LobbyEvent::StartOver(EventType type) {
  const SoloEvent& event = *SoloEvent::Find(type);
  const EventRow edition = event.Running();
  // A status change to End also leads here, but then there is nothing to load.
  if (!edition) co_return;
  if (!(co_await event.Load(edition->Id)).Success) {
    co_await SoloEvent::LoadAgainUntilAnswered(event, edition->Id);
  }

  // Cleared before the messages go out, so that listeners don't find the previous entries.
  event.Group().Info.clear();
  event.Group().InfoSorted.clear();
  ObserverManager::Instance()->Notify(EObserverKey::LobbyEventRewardStatusUpdated);
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyEventNewEventReset, type);
}

}  // namespace Lumaris
