/*
 * Draws the tutorial's text, plate, arrow and touch area over the lobby, and plays the first-game
 * step itself. StartTutorial branches on the current level: the deck change is handed to the
 * manager together with this view, while the first game lifts the match button into the view's own
 * container. Text and arrow are coroutines that may wait first and then place themselves in world
 * space. Lifted targets are noted with their old place, and both Hide and Dispose put them back.
 */
#include "game/lobby/tutorial/LobbyTutorialView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "base/Log.h"
#include "base/Numbers.h"
#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/presentation/effects/AnimationEffect.h"

namespace Lumaris {
namespace {

using ETutorialType = TutorialManager::ETutorialType;

constexpr float FadeSeconds = 0.3f;
/// Above the lifted lobby items, whose order is 20.
constexpr int ArrowSortingOrder = 21;
constexpr Vec3 FirstGameTextOffset{0, 260, 0};
constexpr Vec3 FirstGameArrowOffset{0, 180, 0};
/// Room around the words on their plate.
constexpr Vec2 PlatePadding{48, 28};
constexpr float PlateAlpha = 0.92f;

/// How far the arrow's bob carries its tip beyond its rest, in its own units.
constexpr float ArrowBob = 10;
/// Left between an arrow's tip and the edge of the control that it stops at, in the same.
constexpr float ArrowGap = 6;

/// How far along `ahead` from `from` the rectangle begins, or none when the way misses it.
std::optional<float> DistanceInto(const Rect& rect, Vec2 from, Vec2 ahead) {
  // Narrows the stretch of the way that lies inside the rectangle, one axis at a time. From (0,
  // 180) straight down to a rectangle with x from -50 to 50 and y from 0 to 100, the y axis gives
  // 80 and 180, so the result is 80. Since enter starts at 0, a start inside gives 0, and a
  // rectangle lying behind gives none.
  float enter = 0, leave = std::numeric_limits<float>::max();
  const Vec2 low = rect.Min(), high = rect.Max();
  for (int axis = 0; axis < 2; ++axis) {
    // Along this axis the way does not move, so dividing would blow up. A threshold is used
    // because the cosine of 90 degrees comes out as a tiny number and not as 0.
    if (std::abs(ahead[axis]) < 1e-6f) {
      if (from[axis] < low[axis] || from[axis] > high[axis]) return std::nullopt;
      continue;
    }
    float near = (low[axis] - from[axis]) / ahead[axis];
    float far = (high[axis] - from[axis]) / ahead[axis];
    // Going in the negative direction meets the high side first.
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
  }
  if (enter > leave) return std::nullopt;
  return enter;
}

Task<> WaitDelay(float delay) {
  // Rounds to whole milliseconds, so 0.2f, slightly more than 0.2 as a double, waits 0.2. With no
  // delay the caller runs on at once.
  if (delay > 0) co_await WaitSeconds(RoundToInt(delay * 1000.0) / 1000.0);
}

/// A text beside a control near the edge would run off the screen; it moves in just enough.
void KeepInside(const Ref<RectTransform>& rect) {
  const Ref<RectTransform> parent = rect->GetNode()->Parent()->GetComponent<RectTransform>();
  if (!parent) return;
  // A text 600 wide in a parent of 1080 has 240 of room, so an x of 300 becomes 240. A text wider
  // than its parent gets no room and goes to 0.
  const float room = std::max(0.0f, (parent->Size().x - rect->Size().x) / 2);
  const Vec2 at = rect->AnchoredPosition();
  rect->SetAnchoredPosition({std::clamp(at.x, -room, room), at.y});
}

}  // namespace

void LobbyTutorialView::BindFields(Fields& fields) {
  BIND(objDimmedTargetContainer, imgTextBg, imgTextPlate, txtTutorial, arrowEffect, btnClick);
}

void LobbyTutorialView::OnAwake() {
  _tutorialTargetOriginalParents.clear();
  // The arrow's picture lies along the way it points, ahead of its origin.
  if (const Ref<Node> picture = arrowEffect->GetNode()->FindDescendant("arrow")) {
    const Ref<SpriteRenderer> sprite = picture->GetComponent<SpriteRenderer>();
    const float length = sprite ? std::max(sprite->Size().x, sprite->Size().y) : 0;
    // A picture at x 40 with a length of 60 reaches 70. The longer side counts as the length, and
    // without a sprite only the position does.
    _arrowReach = picture->LocalPosition().x + length / 2;
  }
  arrowEffect->SetActive(false);
  btnClick->SetActive(false);
  txtTutorial->SetActive(false);
  imgTextBg->SetActive(false);
  imgTextPlate->SetActive(false);
}

void LobbyTutorialView::StartTutorial() {
  const ETutorialType level = TutorialManager::Instance()->TutorialLevel;
  if (level == ETutorialType::ChangeDeck) {
    TutorialManager::Instance()->StartLobbyTutorial(ETutorialType::ChangeDeck, this);
  } else if (level == ETutorialType::FirstGame) {
    StartFirstGameTutorial();
  }
}

Task<> LobbyTutorialView::StartFirstGameTutorial() {
  Log::Info("start tutorial of first game");
  co_await TutorialManager::Instance()->ReadyForTutorial(ETutorialType::FirstGame);

  // After an event's match the lobby comes back on the event tab, and the button is on home.
  LobbyMain::Instance()->ShowTabImmediately(ELobbyType::Home);
  const Ref<Node> button = LobbyMain::Instance()->LobbyHome()->GetButtonPvpMatchTransform();
  if (button) {
    // On a second start the button may already sit in the container; noting that as its old place
    // would keep it from ever going home.
    const bool lifted = std::ranges::any_of(
        _tutorialTargetOriginalParents, [&](const auto& entry) { return entry.Target == button; });
    if (!lifted) {
      _tutorialTargetOriginalParents.push_back(
          {button, button->Parent(), button->LocalPosition(), button->SiblingIndex()});
    }
    button->SetParent(objDimmedTargetContainer, true);
    DisplayText(LocaleUtil::ToLocale("TUTO_NEW_USER_1"), Beside(button, FirstGameTextOffset), 0);
    DisplayArrow("TutorialArrowAnim_focus", Beside(button, FirstGameArrowOffset), -90, 0);
  }
  LobbyMain::Instance()->DisplayDimmedImage(true);
  // Cleared even when there is no button, so that loading does not hang on it.
  TutorialManager::IsLoadingTutorial = false;
}

Vec3 LobbyTutorialView::Beside(const Ref<Node>& target, Vec3 offset) const {
  // The offset is in the view's units and the target's position in world units: at a world scale
  // of 0.5, an offset of 260 up becomes 130. The z part is added unscaled.
  return target->Position() + Vec3(Vec2(offset) * GetNode()->WorldScale(), offset.z);
}

// The text is taken by value because the coroutine still needs it after the delay, when the
// caller's string may be gone.
Task<> LobbyTutorialView::DisplayText(std::string text, Vec3 position, float delay, int bgWidth,
                                      int bgHeight) {
  co_await WaitDelay(delay);
  const Ref<Node> node = txtTutorial->GetNode();
  node->SetActive(true);
  txtTutorial->SetText(std::move(text));
  node->SetPosition(position);
  node->SetLocalZ(0);
  // Needs the new text and position, and must come before the background or plate, which copy the
  // corrected position.
  KeepInside(txtTutorial->GetRect());
  txtTutorial->SetAlpha(0);
  TweenAlpha(txtTutorial, 1, FadeSeconds);
  // A background needs both sizes; otherwise the plate, which fits itself to the words, takes its
  // place.
  if (bgWidth <= 0 || bgHeight <= 0) {
    imgTextBg->SetActive(false);
    ShowPlate();
    co_return;
  }
  imgTextPlate->SetActive(false);
  imgTextBg->SetActive(true);
  imgTextBg->GetRect()->SetAnchoredPosition(txtTutorial->GetRect()->AnchoredPosition());
  imgTextBg->GetRect()->SetSizeDelta({static_cast<float>(bgWidth), static_cast<float>(bgHeight)});
}

void LobbyTutorialView::ShowPlate() {
  const Ref<RectTransform> text = txtTutorial->GetRect();
  const Vec2 box = text->Size();
  // The words may prefer more than their box, where they wrap or end, so the box is the limit: a
  // preferred width of 900 in a box of 700 gives a plate of 748.
  const Vec2 words(std::min(txtTutorial->PreferredWidth(), box.x),
                   std::min(txtTutorial->PreferredHeight(), box.y));
  imgTextPlate->SetActive(true);
  imgTextPlate->GetRect()->SetAnchoredPosition(text->AnchoredPosition());
  imgTextPlate->GetRect()->SetSizeDelta(words + PlatePadding);
  imgTextPlate->SetAlpha(0);
  TweenAlpha(imgTextPlate, PlateAlpha, FadeSeconds);
}

Task<> LobbyTutorialView::DisplayArrow(std::string animationLabel, Vec3 position, int rotation,
                                       float delay, Ref<Node> stopAt) {
  co_await WaitDelay(delay);
  const Ref<Node> node = arrowEffect->GetNode();
  node->SetActive(true);
  const Ref<RectTransform> target = stopAt ? stopAt->GetComponent<RectTransform>() : nullptr;
  // With no stopAt, or one without a rectangle, the arrow stays exactly where the caller put it.
  if (target) {
    const double turn = rotation * std::numbers::pi / 180;
    const Vec2 ahead(static_cast<float>(std::cos(turn)), static_cast<float>(std::sin(turn)));
    const float scale = std::abs(node->WorldScale().x);
    const auto edge = DistanceInto(target->WorldRect(), Vec2(position), ahead);
    // At scale 1 a reach of 70 needs 86 with bob and gap. If the edge is 80 ahead, the arrow moves
    // back by 6. An arrow with room to spare is not moved forward, and one that misses the
    // rectangle stays put.
    const float over = edge ? scale * (_arrowReach + ArrowBob + ArrowGap) - *edge : 0;
    if (over > 0) position -= Vec3(ahead * over, 0);
  }
  node->SetPosition(position);
  node->SetLocalZ(0);
  node->SetLocalRotation(static_cast<float>(rotation));
  arrowEffect->Play(std::move(animationLabel), nullptr, false);
  ProjectExtensionMethod::AddCanvasAndGraphicRaycaster(node, ArrowSortingOrder, false);
}

void LobbyTutorialView::AddTouchCallback(std::function<void()> callback) {
  btnClick->SetActive(true);
  // Each call adds a subscriber and none replaces another; Dispose clears them.
  btnClick->Clicked.Subscribe(this, std::move(callback));
}

// Makes way for the next step only: the touch button and the lifted targets are left to Hide.
void LobbyTutorialView::ClearCurrentScene() {
  txtTutorial->SetActive(false);
  imgTextPlate->SetActive(false);
  ProjectExtensionMethod::RemoveCanvasAndGraphicRaycaster(arrowEffect->GetNode());
  arrowEffect->SetActive(false);
}

void LobbyTutorialView::Hide() {
  arrowEffect->SetActive(false);
  txtTutorial->SetActive(false);
  imgTextPlate->SetActive(false);
  btnClick->SetActive(false);
  PutTargetsBack();
}

// Emptying the list first makes a repeated call harmless, as when Dispose follows Hide.
void LobbyTutorialView::PutTargetsBack() {
  // By its own place in its parent: the parent may have moved meanwhile, as the tab slider does.
  for (const LiftedTarget& lifted : std::exchange(_tutorialTargetOriginalParents, {})) {
    if (!lifted.Target || !lifted.Parent) continue;
    // The parent comes first, because the local position and the sibling index both count within
    // it.
    lifted.Target->SetParent(lifted.Parent, true);
    lifted.Target->SetLocalPosition(lifted.LocalPosition);
    lifted.Target->SetSiblingIndex(lifted.SiblingIndex);
  }
}

void LobbyTutorialView::Dispose() {
  // Done before the node is destroyed, so that the lobby's button has left the container by then.
  PutTargetsBack();
  btnClick->Clicked.Clear();
  GetNode()->Destroy();
}

}  // namespace Lumaris
