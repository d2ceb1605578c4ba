/*
 * Runs the lobby's tab bar: the marker under the current tab and the badges for towers and events.
 * Init works out the tab width, on which the marker's positions depend, and draws the first state;
 * after that, notices received in OnReceive drive the updates. SetCurrentTab and DisplayCurrentTab
 * share MarkCurrent and differ in that the first jumps and the second slides.
 */
#include "game/lobby/shell/LobbyTab.h"

#include <algorithm>

#include "base/Enum.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/UserDataManager.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/lobby/shell/LobbyTabItem.h"
#include "game/ui/CanvasUtil.h"

namespace Lumaris {
namespace {

constexpr float MarkerY = 53;

}  // namespace

void LobbyTab::BindFields(Fields& fields) {
  BIND(tabs, imgCurrentTarget, imgNewDeckIcon, txtNewDeckCount, imgHasEventReward);
}

void LobbyTab::Init() {
  // Must precede DisplayCurrentTab, which multiplies by this width. There must be at least one
  // tab, as the count is the divisor.
  _tabWidth = CanvasUtil::StandardWidth / static_cast<int>(tabs.size());
  DisplayCurrentTab(ELobbyType::Home);
  UpdateNewTowerCount();
  UpdateEventNewIcon();
}

void LobbyTab::OnEnable() {
  using enum EObserverKey;
  Listen({LobbyNewAndUpdatableTowerUpdated, LobbyEventNewEventBegin, LobbyEventRewardStatusUpdated,
          LobbyChangeCurrentTab, LobbyTabVisible});
}

void LobbyTab::OnReceive(EObserverKey key, Hashtable& param) {
  switch (key) {
    case EObserverKey::LobbyNewAndUpdatableTowerUpdated: return UpdateNewTowerCount();
    case EObserverKey::LobbyEventNewEventBegin:
    case EObserverKey::LobbyEventRewardStatusUpdated: return UpdateEventNewIcon();
    case EObserverKey::LobbyChangeCurrentTab:
      // The payload is stored under the notice's own key; without one, the bar falls back to Home.
      return DisplayCurrentTab(param.Get(key, ELobbyType::Home));
    case EObserverKey::LobbyTabVisible: return SetVisible(param.Get(key, true));
    default: return;
  }
}

void LobbyTab::MarkCurrent(ELobbyType type) {
  for (const Ref<LobbyTabItem>& tab : tabs) tab->SetCurrent(tab->Type() == type);
  // Stops a slide still under way, which would otherwise go on pulling the marker to the earlier
  // tab.
  KillTweens(imgCurrentTarget->GetNode());
}

void LobbyTab::SetCurrentTab(ELobbyType type) {
  MarkCurrent(type);
  imgCurrentTarget->GetRect()->SetAnchoredPosition({GetTabCurrentTargetPositionX(type), MarkerY});
}

void LobbyTab::DisplayCurrentTab(ELobbyType type) {
  MarkCurrent(type);
  TweenAnchoredPosition(imgCurrentTarget->GetNode(), {GetTabCurrentTargetPositionX(type), MarkerY},
                        LobbyTabItem::ChangeSeconds);
}

float LobbyTab::GetTabCurrentTargetPositionX(ELobbyType type) const {
  // Positions count from the bar's middle. With an odd number of tabs, value 0 sits at x 0. With
  // four tabs 180 wide, the shift is 90, so value 0 lands at -90 and value 1 at 90, either side of
  // the middle.
  const int shift = tabs.size() % 2 == 0 ? _tabWidth / 2 : 0;
  return ToInt(type) * _tabWidth - shift;
}

float LobbyTab::GetTabPosY() const { return tabs.front()->GetNode()->Position().y; }

// Null when no tab has this type, so callers must check.
Ref<LobbyTabItem> LobbyTab::GetTabItemByType(ELobbyType type) const {
  const auto found = std::ranges::find(tabs, type, &LobbyTabItem::Type);
  return found == tabs.end() ? nullptr : *found;
}

void LobbyTab::SetTabEnable(bool enable) {
  for (const Ref<LobbyTabItem>& tab : tabs) tab->SetEnable(enable);
}

void LobbyTab::UpdateNewTowerCount() {
  const int count = UserDataManager::Instance()->GetNewAndUpdatableTowerCount();
  imgNewDeckIcon->SetActive(count > 0);
  txtNewDeckCount->SetText(ToText(count));
}

void LobbyTab::UpdateEventNewIcon() {
  imgHasEventReward->SetActive(SoloModeManager::Instance()->CheckLobbyEventTabAlertIconRequired());
}

}  // namespace Lumaris
