/*
 * Builds the tower list in sections by rareness and scrolls it to a given tower. Searching,
 * measuring and updating all walk `_skillContainers`, whose order is the order on screen.
 * Programmed scrolling ends in `GlideTo`, which keeps the target inside the content, while
 * `MoveToTop` jumps without a glide. Bus events refresh the sections and lock scrolling while a
 * lobby tab is being dragged.
 */
#include "game/lobby/deck/LobbyDeckScrollView.h"

#include "base/Numbers.h"
#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/ui/ScrollRectEx.h"
#include "game/lobby/deck/LobbyDeckSkillContainer.h"
#include "game/lobby/deck/LobbyDeckSkillItem.h"

namespace Lumaris {
namespace {

constexpr const char* SectionKey = "Lobby/Deck/LobbyDeckSkillContainer";
constexpr const char* DimmerKey = "Lobby/Deck/LobbyDeckDimmer";
constexpr float GlideSeconds = 0.3f;
constexpr float DimmedAlpha = 0.8f;
constexpr float DimSeconds = 0.3f;
// Absorbs rounding in the layout, so a tower flush with the edge counts as fully visible.
constexpr float MinOvershoot = 0.0001f;

bool IsInFullView(const LobbyDeckSkillItem& item) {
  return std::abs(item.IsOutOfScrollView()) <= MinOvershoot;
}

std::vector<EBlockSkillType> TowersOf(EBlockSkillRareness rareness) {
  std::vector<EBlockSkillType> towers;
  for (const auto& [id, row] : Statics::Instance()->BlockSkill) {
    if (row->Rareness == ToInt(rareness)) towers.push_back(static_cast<EBlockSkillType>(id));
  }
  return towers;
}

}  // namespace

void LobbyDeckScrollView::BindFields(Fields& fields) { BIND(container, _scrollRect); }

bool LobbyDeckScrollView::IsScrolling() const { return _scrollRect->IsScrolling; }

void LobbyDeckScrollView::SetScrollRectEnable(bool enable) { _scrollRect->SetEnabled(enable); }

void LobbyDeckScrollView::UpdateDeck() {
  for (const auto& section : _skillContainers) section->UpdateDeck();
}

void LobbyDeckScrollView::TurnOffExtraContainer() {
  for (const auto& section : _skillContainers) section->TurnOffExtraContainer();
}

void LobbyDeckScrollView::DisplayScrollViewDimmedImage(bool dimmed) {
  // From a template, so the dimmer's look lives with the list's other assets, not in code.
  if (!_dimmedImage) _dimmedImage = Template::Load(DimmerKey).Instantiate<Image>(container);
  // Stops a fade still running the other way, so two tweens do not drive the same alpha.
  KillTweens(_dimmedImage);
  TweenAlpha(_dimmedImage, dimmed ? DimmedAlpha : 0, DimSeconds);
}

void LobbyDeckScrollView::Move(float length, float seconds) {
  // Relative to where the list is now: at 300, a length of -120 glides to 180.
  GlideTo(RectOf(container)->AnchoredPosition().y + length, seconds);
}

void LobbyDeckScrollView::MoveToTop() {
  KillTweens(container);
  // Leftover scroll speed would otherwise carry the list away from the top again.
  _scrollRect->StopMovement();
  RectOf(container)->SetAnchoredPosition({0, 0});
  // An open menu is drawn outside the list's clip.
  TurnOffExtraContainer();
}

void LobbyDeckScrollView::Reveal(const LobbyDeckSkillItem& item) {
  // The overshoot is signed, so the same call scrolls either way, just far enough to bring the
  // item into view.
  if (!IsInFullView(item)) Move(item.IsOutOfScrollView(), GlideSeconds);
}

Task<> LobbyDeckScrollView::MoveTo(EBlockSkillType type, bool openInfoPanel) {
  const Ref<LobbyDeckSkillItem> item = FindItem(type);
  if (!item) co_return;
  if (!IsInFullView(*item)) co_await ScrollToLineOf(type);
  // A menu already open needs no flicker; any other closes first, as one shows at a time.
  if (!openInfoPanel || !ActiveInHierarchy() || item->ExtraVisible()) co_return;
  TurnOffExtraContainer();
  item->FlickerEquippedBg();
}

Task<> LobbyDeckScrollView::Focus(EBlockSkillType type) {
  const Ref<LobbyDeckSkillItem> item = FindItem(type);
  if (!item) co_return;
  co_await ScrollToLineOf(type);
  item->Focus();
  // Set after the glide, so `GetFocusedTarget` does not return this item while the list is still
  // moving.
  _focusedTarget = item;
}

Ref<Node> LobbyDeckScrollView::GetFocusedTarget() const {
  return _focusedTarget ? _focusedTarget->GetNode() : nullptr;
}

void LobbyDeckScrollView::OnReceive(EObserverKey key, Hashtable& param) {
  // Handled first, since the line below would take any key other than the drag's end as a reason
  // to lock scrolling.
  if (key == EObserverKey::LobbyTowerModelUpdated) return UpdateDeck();
  SetScrollRectEnable(key == EObserverKey::LobbyDraggingTabEnd);
}

void LobbyDeckScrollView::OnEnable() {
  Listen({EObserverKey::LobbyDraggingTabStart, EObserverKey::LobbyDraggingTabEnd,
          EObserverKey::LobbyTowerModelUpdated});
}

void LobbyDeckScrollView::OnDisable() {
  StopListening();
  _focusedTarget = nullptr;
}

Task<> LobbyDeckScrollView::Build() {
  const auto section = co_await AssetsUtil::LoadAsync(SectionKey);
  // Without the section template the list stays empty, and `FindItem` returns null for any tower.
  if (!section.Success) co_return;
  using enum EBlockSkillRareness;
  // This order fixes the sections' places, and `ScrollToLineOf` adds up their heights in it.
  for (const EBlockSkillRareness rareness : {Normal, Rare, Hero, Legend}) {
    _skillContainers.push_back(section.Data.Instantiate<LobbyDeckSkillContainer>(container));
    _skillContainers.back()->SetData(rareness, TowersOf(rareness));
  }
}

Ref<LobbyDeckSkillItem> LobbyDeckScrollView::FindItem(EBlockSkillType type) const {
  for (const auto& section : _skillContainers) {
    if (const auto item = section->GetItemByType(type)) return item;
  }
  return nullptr;
}

Task<> LobbyDeckScrollView::ScrollToLineOf(EBlockSkillType type) {
  // Starts one item height back, so the tower's line stops below the top edge. With an item height
  // of 200, a first section of 600 and a tower at 250 in the second, y is -200 + 600 + 250 = 650.
  float y = -LobbyDeckSkillContainer::ItemHeight;
  for (const auto& section : _skillContainers) {
    if (section->HasSkillType(type)) {
      y += section->GetItemLocalYPos(type);
      break;
    }
    y += section->Height();
  }
  GlideTo(y, GlideSeconds);
  // Lasts as long as the glide, so callers go on when the tower is in place.
  co_await WaitSeconds(GlideSeconds);
}

void LobbyDeckScrollView::GlideTo(float y, float seconds) {
  KillTweens(container);
  _scrollRect->StopMovement();
  // With content of 1000 in a view of 600 the end is 400, so 650 becomes 400 and -200 becomes 0.
  // Content shorter than the view gives a negative end, which is raised to 0.
  const float end = RectOf(container)->Height() - _scrollRect->GetRect()->Height();
  TweenAnchoredPosition(container, {0, Clamp(y, 0, std::max(end, 0.f))}, seconds);
}

}  // namespace Lumaris
