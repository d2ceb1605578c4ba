/*
 * Adds to the shared play view what each of the two events needs: a season and a barred support
 * tower for one, a best time for the other. Each class passes its event and a table of traits to
 * the base, which picks labels, animations, ads and the ticket message from that table. The
 * overrides of InitEventUi and UpdatePlayButtons wrap the base versions, and the order of their
 * steps matters.
 */
#include "game/lobby/events/LobbyEventPlayViews.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/solo/EventCountdown.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/server/records/EventRecords.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

using EPlacement = AdManager::EPlacement;

constexpr Color NoEventLabel = Color::FromHex(0x7B7B7B);

}  // namespace

// The base keeps a reference to this table, not a copy, which is why it is a static member and not
// a temporary in the constructor.
const LobbyEventPlayView::Traits LobbyEventSolo::SupportTraits{
    .StartLabelKey = "LOBBY_EVENT_SOLO_BUTTON",
    .GalaxyOnState = "LobbyEventPlayButtonAnim_galaxyOn",
    .GalaxyOffState = "LobbyEventPlayButtonAnim_galaxyOff",
    .TicketUpdated = EObserverKey::LobbySoloTicketUpdated,
    .TicketAd = {EPlacement::SoloSupportTowerTicket, EAdType::SoloSupportTowerTicket},
    .GalaxyAd = {EPlacement::SoloSupportTowerGalaxyPower, EAdType::SoloSupportTowerGalaxyPower}};

LobbyEventSolo::LobbyEventSolo() : LobbyEventPlayView(SoloEvent::SupportTower, SupportTraits) {}

void LobbyEventSolo::BindFields(Fields& fields) {
  LobbyEventPlayView::BindFields(fields);
  BIND(imgSupportTower, btnTowerInfo, txtEventSeason);
}

void LobbyEventSolo::InitEventUi(const EventRow& edition) {
  if (edition) {
    // For season 7 the label is the translated word, a space and 7.
    txtEventSeason->SetText(
        Format("{0} {1}", LocaleUtil::ToLocale("LOBBY_EVENT_SEASON_TEXT"), edition->Seq));
    // Must be set before the base call below: that call redraws the slots, which compare the deck
    // with BarredTower, and an old value would mark the wrong tower.
    _supportTowerType = EBlockSkillTypeExtension::FromId(edition->SubType);
    imgSupportTower->SetSprite(EBlockSkillTypeExtension::ToUiSprite(_supportTowerType));
    SetButtonAction(btnTowerInfo, [this] { OnBtnTowerInfoClicked(); });
  } else {
    txtEventSeason->SetKey(EventCountdown::EndedKey);
  }
  LobbyEventPlayView::InitEventUi(edition);
}

void LobbyEventSolo::OnBtnTowerInfoClicked() {
  PopupManager::Instance()->ShowPopupSkillInfo(_supportTowerType, true);
}

void LobbyEventSolo::OnBtnEventInfoClicked() {
  PopupManager::Instance()->ShowPopupSupportTowerEventInfo();
}

const LobbyEventPlayView::Traits LobbyEventChallengeModePlayView::ChallengeTraits{
    .StartLabelKey = "LOBBY_EVENT_CHALLENGE_BUTTON",
    .GalaxyOnState = "LobbyEventChallengePlayButtonAnim_galaxyOn",
    .GalaxyOffState = "LobbyEventChallengePlayButtonAnim_galaxyOff",
    .TicketUpdated = EObserverKey::LobbyChallengeTicketUpdated,
    .TicketAd = {EPlacement::SoloChallengeModeTicket, EAdType::SoloChallengeModeTicket},
    .GalaxyAd = {EPlacement::SoloChallengeModeGalaxyPower, EAdType::SoloChallengeModeGalaxyPower}};

LobbyEventChallengeModePlayView::LobbyEventChallengeModePlayView()
    : LobbyEventPlayView(SoloEvent::ChallengeMode, ChallengeTraits) {}

void LobbyEventChallengeModePlayView::BindFields(Fields& fields) {
  LobbyEventPlayView::BindFields(fields);
  BIND(txtBestRecord);
}

void LobbyEventChallengeModePlayView::InitEventUi(const EventRow& edition) {
  // The rules are the same in every edition, so they can be read between two.
  SetButtonAction(btnEventInfo, [this] { OnBtnEventInfoClicked(); });
  // The base binds the same info button again when there is an edition, which leads to the same
  // popup.
  LobbyEventPlayView::InitEventUi(edition);
}

void LobbyEventChallengeModePlayView::UpdatePlayButtons() {
  // The base goes first, as it draws the whole button; the best time and the label's colour are
  // then laid over its result.
  LobbyEventPlayView::UpdatePlayButtons();
  if (_event.RunningOrRewarding()) {
    // The score of this event is a play time, so it is shown as a time and not as a plain number.
    return txtBestRecord->SetText(PlayTimeText(static_cast<int>(_event.Standing().Score)));
  }
  txtBestRecord->SetText("00:00:00");
  // The base's look for no event does not colour this label, so it is dimmed here.
  txtBtnStart->SetColor(NoEventLabel);
}

void LobbyEventChallengeModePlayView::OnBtnEventInfoClicked() {
  PopupManager::Instance()->ShowPopupChallengeModeEventInfo();
}

}  // namespace Lumaris
