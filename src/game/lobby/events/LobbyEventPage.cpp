/*
 * Switches one solo event's page between its play view and its ranking view, and passes work on to
 * them. SetUp binds the tabs, waits for the play view, readies the ranking and opens on the play
 * tab. Bus messages then either redraw the reward mark or hand a new edition to both views.
 */
#include "game/lobby/events/LobbyEventPage.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/lobby/events/LobbyEventPlayView.h"
#include "game/lobby/events/LobbyEventRankView.h"

namespace Lumaris {

void LobbyEventPage::BindFields(Fields& fields) {
  LobbyViewBase::BindFields(fields);
  BIND(btnTabPlay, btnTabGroupRank, tabOn, tabOff, imgHasEventReward, playView, rankView);
}

Task<> LobbyEventPage::SetUp() {
  SetButtonAction(btnTabPlay, [this] { ShowSubTab(true); });
  SetButtonAction(btnTabGroupRank, [this] { ShowSubTab(false); });
  co_await playView->Init();
  rankView->Init();
  ShowSubTab(true);
  UpdateRewardMark();
  // Set last, after the wait for the play view's slots, so the flag never covers a half-built
  // page.
  Initialized = true;
}

void LobbyEventPage::OnEnable() {
  Listen({EObserverKey::LobbyEventNewEventReset, EObserverKey::LobbyEventRewardStatusUpdated});
  // A closed page hears nothing, and the event may have ended meanwhile.
  UpdateRewardMark();
}

void LobbyEventPage::OnReceive(EObserverKey key, Hashtable& param) {
  if (key == EObserverKey::LobbyEventRewardStatusUpdated) return UpdateRewardMark();
  // The event's type travels under the message's own key, so a page ignores a reset meant for the
  // other event.
  if (param.Get(key, EventType::NotDefined) == _event.Type) SetNewEventUi();
}

void LobbyEventPage::ShowSubTab(bool isPlay) {
  btnTabPlay->GetImage()->SetSprite(isPlay ? tabOn : tabOff);
  btnTabGroupRank->GetImage()->SetSprite(isPlay ? tabOff : tabOn);
  playView->SetActive(isPlay);
  rankView->SetActive(!isPlay);
}

void LobbyEventPage::UpdateRewardMark() {
  imgHasEventReward->SetActive(SoloModeManager::Instance()->HasClaimableReward(_event.Type));
}

void LobbyEventPage::UpdateView() {
  // Refreshing the play view also records the season as seen, so this is skipped while the ranking
  // is open.
  if (playView->ActiveSelf()) return playView->UpdateView();
  rankView->UpdateView();
}

bool LobbyEventPage::IsTabSlidingLocked() const {
  return rankView->IsScrolling() || LobbyViewBase::IsTabSlidingLocked();
}

void LobbyEventPage::UpdateSkillSlots() { playView->UpdateSkillSlots(); }

void LobbyEventPage::SetNewEventUi() {
  playView->SetNewEvent();
  rankView->SetNewEvent();
}

Vec3 LobbyEventPage::RankTabPosition() const { return btnTabGroupRank->GetNode()->Position(); }
Vec3 LobbyEventPage::PlayButtonPosition() const { return playView->PlayButtonPosition(); }

}  // namespace Lumaris
