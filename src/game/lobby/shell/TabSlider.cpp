/*
 * Slides the strip of lobby tabs, under the finger or by a tween, and keeps track of the current
 * one. OnUpdate decides in each frame whether a swipe may run, Follow shifts the strip, Release
 * chooses the tab, and MoveTab tweens to it. Presses on the tab bar arrive at OnReceive and go on
 * through LobbyMain. CurrentLobbyType takes the new tab when the tween completes, and _tabSliding
 * blocks swipes until then. Init has to run before a swipe is accepted.
 */
#include "game/lobby/shell/TabSlider.h"

#include "base/Enum.h"
#include "base/Numbers.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/LobbyViewBase.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/deck/LobbySkillChangeSkillView.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/popups/PopupManager.h"

namespace Lumaris {

void TabSlider::BindFields(Fields& fields) { BIND(container); }

void TabSlider::Init() {
  TouchUtil::SetStationaryThreshold(1);
  CurrentLobbyType = ELobbyType::Home;
  _tabSliding = _isOtherViewScrolling = false;
  _initialized = true;
}

bool TabSlider::IsTabSlidable() const {
  if (!_initialized || _tabSliding || RewardEffect::IsDisplaying) return false;
  if (TutorialManager::IsTutorial || TutorialManager::IsLoadingTutorial) return false;
  // While the app quits, the managers are gone before the lobby.
  const Ref<PopupManager> popups = PopupManager::Instance();
  const Ref<GameManager> game = GameManager::Instance();
  if (!popups || !game || popups->HasOpenedPopup()) return false;
  const Ref<LoadingView> loading = LoadingView::Existing();
  return !(loading && loading->ActiveSelf()) && game->IsLobby();
}

void TabSlider::OnUpdate() {
  if (!IsTabSlidable()) {
    // With no start point Follow ignores the rest of this touch, even if swiping is allowed again
    // before the finger lifts.
    _beganTouch.reset();
    // The release of a swipe that a popup has cut short is never read.
    if (!std::exchange(_isDragging, false)) return;
    // A tween already under way is left alone, since MoveBack would kill it and drop its callback.
    if (!_tabSliding) MoveBack();
    ObserverManager::Instance()->Notify(EObserverKey::LobbyDraggingTabEnd);
    return;
  }
  if (LobbyMain::Instance()->CurrentLobbyView()->IsTabSlidingLocked()) {
    // Stays set until Release reads the end of the touch, so a list that took the finger keeps it
    // even if its lock is lifted midway.
    _isOtherViewScrolling = true;
    return;
  }

  const TouchInfo touch = _touchUtil.GetTouch();
  if (touch.Phase == ETouchPhase::Began) _beganTouch = touch.Position;
  if (touch.Phase == ETouchPhase::Moved) Follow(touch);
  if (touch.Phase == ETouchPhase::Ended) Release(touch);
}

void TabSlider::Follow(const TouchInfo& touch) {
  if (_isOtherViewScrolling || !_beganTouch) return;
  const Vec2 travel = touch.Position - *_beganTouch;
  const bool isFarSideways = std::abs(travel.x) > SlideBeginThreshold;
  // A sideways travel of 150 does nothing and one of 210 starts the drag. Once dragging, more than
  // 200 up or down also keeps the strip following, even when the finger has come back sideways.
  if (!isFarSideways && !(_isDragging && std::abs(travel.y) > SlideBeginThreshold)) return;

  Vec2 position = container->LocalPosition();
  // Positions are negative multiples of the tab width, so Rank can be the lower bound only with a
  // higher number than Shop. Adding just the latest movement keeps the strip from jumping by the
  // 200 pixels already travelled.
  position.x = Clamp(position.x + touch.DeltaPosition.x, PositionOf(ELobbyType::Rank).x,
                     PositionOf(ELobbyType::Shop).x);
  container->SetLocalXY(position);
  if (_isDragging) return;

  // A button travels with the finger, and would be clicked by its release.
  Ui::CancelPress();
  ObserverManager::Instance()->Notify(EObserverKey::LobbyDraggingTabStart);
  _isDragging = true;
  LobbyMain::Instance()->UpdateAllView();
}

void TabSlider::Release(const TouchInfo& touch) {
  const bool wasScrolling = std::exchange(_isOtherViewScrolling, false);
  if (!_isDragging) return;

  // Travel to the left is positive and leads to the next tab. From 600 to 450 it is 150, a step of
  // 1; from 600 to 550 it is 50, and the strip slides back.
  const float travel = _beganTouch.value_or(touch.Position).x - touch.Position.x;
  // A drag that a list took over still ends here, back on its tab, or it would never end.
  const bool changesTab = !wasScrolling && std::abs(travel) >= TabSliderSlideThreshold;
  const int step = !changesTab ? 0 : travel > 0 ? 1 : -1;
  // A step past either end names no tab and falls back to the current one. The move is made even
  // for a step of 0, to bring the strip back into place.
  MoveTab(EnumFromInt<ELobbyType>(ToInt(CurrentLobbyType) + step).value_or(CurrentLobbyType));
  _isDragging = false;
  ObserverManager::Instance()->Notify(EObserverKey::LobbyDraggingTabEnd);
}

void TabSlider::OnReceive(EObserverKey key, Hashtable& param) {
  const ELobbyType target = param.Get(key, ELobbyType::Home);
  if (IsHeldByDeck(target)) return LobbyMain::Instance()->LobbyDeck()->DisplayHasEmptySkill();
  LobbyMain::Instance()->MoveLobby(target);
}

bool TabSlider::IsHeldByDeck(ELobbyType target) const {
  if (target == ELobbyType::Deck || CurrentLobbyType != ELobbyType::Deck) return false;
  const auto changeView = LobbyMain::Instance()->LobbyDeck()->ChangeSkillView();
  return changeView && changeView->ActiveSelf();
}

void TabSlider::MoveTab(ELobbyType target, std::function<void()> callback) {
  if (IsHeldByDeck(target)) {
    // From here the current tab is the deck, which IsHeldByDeck lets through as a target, so this
    // call does not end up here again. The caller's callback is dropped.
    MoveBack();
    LobbyMain::Instance()->LobbyDeck()->DisplayHasEmptySkill();
    return;
  }
  SoundManager::PlaySfx("sfx_ui_swipe");
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyChangeCurrentTab, target);
  _tabSliding = true;

  // A tween killed here never completes: its target does not become current and its callback does
  // not run.
  KillTweens(container);
  TweenLocalMoveXY(container, PositionOf(target), TabMovingTime)
      .OnComplete(this, [this, target, callback = std::move(callback)] {
        // Cleared before the callback, which may itself start a move and set the flag again.
        _tabSliding = false;
        const ELobbyType previous = std::exchange(CurrentLobbyType, target);
        // After a move back both are the same tab, which is still on show and must not be told
        // that it was hidden.
        if (previous != target) LobbyMain::Instance()->GetLobbyByType(previous)->PostHide();
        if (callback) callback();
      });
}

// Shifts the strip alone; CurrentLobbyType stays as it is and no notice is sent.
void TabSlider::ShowTabImmediately(ELobbyType type) { container->SetLocalXY(PositionOf(type)); }

Vec2 TabSlider::PositionOf(ELobbyType type) const {
  // With a width of 1080, tab number 2 lies at -2160. Until SetSize has given a width, every tab
  // lies at 0.
  return {-ToInt(type) * _sizeX, container->LocalPosition().y};
}

}  // namespace Lumaris
