/*
 * Decides at the first drag event whether a gesture scrolls this view or slides tabs, and holds to
 * that until the drag ends or the view is disabled. Scrolling drags go on to the base view; tab
 * slides are withheld from it.
 */
#include "game/framework/ui/ScrollRectEx.h"

#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "game/lobby/deck/LobbyDeckScrollView.h"

namespace Velmora {
namespace {

constexpr float MinSwipePixels = 5;
constexpr float MinSwipeSlope = 2;

bool IsSwipe(Vec2 delta) {
  // A delta of (12, 5) is a swipe, as 12 exceeds 10; (8, 5) is not, nor is (4, 0), which stays
  // under the minimum.
  return std::abs(delta.x) > std::max(MinSwipePixels, MinSwipeSlope * std::abs(delta.y));
}

}  // namespace

void ScrollRectEx::Move(float length, float seconds) {
  StopMovement();
  const Ref<Node> content = Content()->GetNode();
  Vec2 target = content->LocalPosition();
  (Horizontal() ? target.x : target.y) = length;
  TweenLocalMoveXY(content, target, seconds);
}

void ScrollRectEx::OnBeginDrag(const PointerEvent& event) {
  ScrollView::OnBeginDrag(event);
  // The deck tab may be switched off just now.
  for (const Node* root : std::vector(Scene::Roots())) {
    for (const auto& deck : root->GetComponentsInChildren<Lumaris::LobbyDeckScrollView>(true)) {
      deck->TurnOffExtraContainer();
    }
  }
}

void ScrollRectEx::OnDrag(const PointerEvent& event) {
  if (!IsScrolling && !IsTabSliding) (IsSwipe(event.delta) ? IsTabSliding : IsScrolling) = true;
  if (!IsTabSliding) ScrollView::OnDrag(event);
}

void ScrollRectEx::OnEndDrag(const PointerEvent& event) {
  IsScrolling = IsTabSliding = false;
  ScrollView::OnEndDrag(event);
}

// A view switched off during a drag never hears its end.
void ScrollRectEx::OnDisable() {
  IsScrolling = IsTabSliding = false;
  ScrollView::OnDisable();
}

}  // namespace Velmora
