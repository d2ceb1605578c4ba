/*
 * Fills the list with the event's group in rank order and plays the climb when the manager reports
 * a new rank. Showing the list runs DisplayRankItems, which loads a stale group and then hands
 * over to UpdateData. That rebuilds the rows, signals Rebuilt and either centres the player's row
 * or starts DisplayRankUp from the old rank. The climb hides the real row while a copy travels, so
 * a rebuild or the hiding of the list first goes through StopRankUp.
 */
#include "game/lobby/events/LobbyEventRankScrollView.h"

#include <algorithm>

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/framework/ui/ScrollRectEx.h"
#include "game/popups/common/LoadingEffect.h"

namespace Lumaris {
namespace {

constexpr float SpinnerSize = 100;
constexpr double LiftSeconds = 0.5;
constexpr float ScrollSeconds = 0.3f;
constexpr float TravelSeconds = 0.5f;

bool HasEdition(const SoloEvent& event) {
  if (event.RunningOrRewarding()) return true;
  Log::Warning("Event Data NULL");
  return false;
}

}  // namespace

void LobbyEventRankScrollView::Initialize() { ScrollRect = OwnNode().GetComponent<ScrollRectEx>(); }

bool LobbyEventRankScrollView::IsScrolling() const { return ScrollRect && ScrollRect->IsScrolling; }

Task<> LobbyEventRankScrollView::DisplayRankItems() {
  if (!HasEdition(_event)) co_return;
  // The list shown again while its group loads: that load rebuilds the rows once it has them.
  if (_isLoading) co_return;
  if (SoloModeManager::Instance()->ModelUpdateRequired(_event.Type)) {
    const ScopedFlag loading(_isLoading);
    // Its own spinner alone: another that shows meanwhile, elsewhere, waits for its own load.
    const Ref<LoadingEffect> spinner =
        co_await LoadingEffect::DisplayAt(GetNode(), Vec2{}, SpinnerSize);
    co_await SoloModeManager::Instance()->UpdateModel(_event.Type);
    LoadingEffect::Hide(spinner);
  }
  UpdateData();
}

void LobbyEventRankScrollView::UpdateData() {
  // A hidden list is rebuilt when it is shown.
  if (!ActiveInHierarchy() || !HasEdition(_event)) return;
  StopRankUp();
  std::vector<LobbyEventRankScrollViewData> rankItems;
  for (const Models::EventGroupUserInfo& member : _event.Group().InfoSorted) {
    // The rank is the place in the sorted list, so equal scores still get different ranks. The
    // first member finds an empty list and gets 0 + 1 = 1.
    rankItems.push_back({static_cast<int>(rankItems.size()) + 1, member});
  }
  SetCellData(std::move(rankItems));
  // Sent before the check for an empty list, so that the view can show its text for no records.
  Rebuilt.Emit();
  if (CellData().empty()) return;

  const Ref<SoloModeManager> manager = SoloModeManager::Instance();
  if (!manager->RankUpdatedByType(_event.Type)) {
    return SetPosition({0, GetPositionY(_event.Group().GetUserRank())});
  }
  const int oldRank = manager->GetUserOldRankByType(_event.Type);
  // The old place comes first: the climb starts there and needs the old rank's row among the cells
  // kept.
  SetPosition({0, GetPositionY(oldRank)});
  _rankUp = DisplayRankUp(oldRank, manager->GetUserRankByType(_event.Type));
}

float LobbyEventRankScrollView::GetPositionY(int rank) const {
  // With rows of 100, a spacing of 10, a top padding of 20 and a view 600 high, rank 5 gives 400 +
  // 30 + 20 - 300 = 150. Rank 1 gives 20 - 300 and is held at 0.
  const float rowsAbove = defaultCellSize * (rank - 1) + spacing * std::max(rank - 2, 0);
  return std::max(rowsAbove + contentPadding.top - OwnRect().Height() / 2, 0.f);
}

Ref<LobbyEventRankItem> LobbyEventRankScrollView::GetItemCellByRank(int rank) const {
  Ref<LobbyEventRankItem> found;
  for (const Ref<RecyclingCell>& cell : Cells()) {
    const auto row = cell.As<LobbyEventRankItem>();
    if (row && row->Rank() == rank) found = row;
  }
  return found;
}

Task<> LobbyEventRankScrollView::DisplayRankUp(int oldRank, int newRank) {
  const Ref<LobbyEventRankItem> newCell = GetItemCellByRank(newRank);
  const Ref<LobbyEventRankItem> oldCell = GetItemCellByRank(oldRank);
  if (!newCell || !oldCell) co_return;
  Log::Info("[LobbyEventRankScrollView] viewport height : {}", OwnRect().Height());
  SetScrollRectEnable(false);

  _travellingRow = Clone(newCell, Content()->GetNode());
  _travellingRow->UpdateContent(CellData().at(newRank - 1));
  _travellingRow->GetRect()->SetAnchoredPosition(oldCell->GetRect()->AnchoredPosition());
  _travellingRow->GetNode()->SetAsLastSibling();
  _travellingRow->DisplayRankUpAnimation(true);
  const Vec2 destination = newCell->GetRect()->AnchoredPosition();
  newCell->SetActive(false);
  co_await WaitSeconds(LiftSeconds);

  // Not awaited, so the list scrolls while the row travels.
  MoveTo({0, GetPositionY(newRank)}, ScrollSeconds);
  co_await TweenAnchoredPosition(_travellingRow->GetNode(), destination, TravelSeconds);
  _travellingRow->DestroyNode();
  newCell->SetActive(true);
  newCell->DisplayRankUpAnimation(false);
  SetScrollRectEnable(true);
  // Left to the end, so a climb that was cut short is still due.
  SoloModeManager::Instance()->UpdateRankInfo(_event.Type);
}

void LobbyEventRankScrollView::StopRankUp() {
  if (!_travellingRow) return;
  _rankUp.Stop();
  _travellingRow->DestroyNode();
  // The stopped climb no longer reaches its own call, and the list would stay locked.
  SetScrollRectEnable(true);
}

}  // namespace Lumaris
