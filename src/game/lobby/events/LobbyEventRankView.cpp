/*
 * Runs an event's ranking page around a scroll view that does the loading and builds the rows.
 * DisplayRank runs when the page is shown, when a new event is set and after each rebuild, so the
 * text for no records follows the group. When the event ends, UpdateRank loads the edition again
 * and refreshes the list.
 */
#include "game/lobby/events/LobbyEventRankView.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/lobby/events/LobbyEventRankScrollView.h"
#include "game/popups/PopupManager.h"
#include "game/server/ResponseData.h"

namespace Lumaris {

void LobbyEventRankView::BindFields(Fields& fields) {
  LobbyEventSubView::BindFields(fields);
  BIND(btnGroupEventDesc, txtNoRecords, rankScrollView);
}

void LobbyEventRankView::Init() {
  rankScrollView->Initialize();
  rankScrollView->Rebuilt.Subscribe(this, [this] { DisplayRank(); });
  SetButtonAction(btnGroupEventDesc, [this] { ShowRules(); });
}

void LobbyEventRankView::ShowRules() const {
  if (_event.IsSupportTower()) {
    PopupManager::Instance()->ShowPopupSupportTowerGroupEventInfo();
  } else {
    PopupManager::Instance()->ShowPopupChallengeModeGroupEventInfo();
  }
}

void LobbyEventRankView::OnEnable() {
  DisplayRank();
  StartCountdown();
}

void LobbyEventRankView::UpdateView() { rankScrollView->DisplayRankItems(); }

void LobbyEventRankView::SetNewEvent() {
  // Done at once from the data on hand, since UpdateView may first have to load the group.
  DisplayRank();
  UpdateView();
  StartCountdown();
}

bool LobbyEventRankView::IsScrolling() const { return rankScrollView->IsScrolling(); }

void LobbyEventRankView::DisplayRank() {
  txtNoRecords->SetKey("LOBBY_EVENT_RANK_NO_RECORDS");
  txtNoRecords->SetActive(_event.Group().Info.empty());
}

Task<> LobbyEventRankView::UpdateRank() {
  const EventRow edition = _event.RunningOrRewarding();
  if (!edition) co_return;
  // A failed load leaves the ranking as it was.
  if ((co_await PopupManager::Instance()->WhileLoading(_event.Load(edition->Id))).Success)
    UpdateView();
}

}  // namespace Lumaris
