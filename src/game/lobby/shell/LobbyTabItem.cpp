/*
 * Turns a press on a tab button into a LobbyTouchTab notice and plays the item's change between
 * its current and its resting look. A press does not alter the item's current state itself; that
 * waits until SetCurrent is called from outside.
 */
#include "game/lobby/shell/LobbyTabItem.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/rewards/RewardEffect.h"

namespace Lumaris {
namespace {

constexpr Vec2 RaisedIconPosition{0, 50};
constexpr Color RestingIconColor = Color::FromHex(0x525252);
constexpr int FocusSortingOrder = 20;

}  // namespace

void LobbyTabItem::BindFields(Fields& fields) { BIND(type, btnTab, imgIcon, txtName, animator); }

void LobbyTabItem::OnEnable() {
  _btnTabObserver = btnTab->Clicked.Subscribe(this, [this] { OnClicked(); });
}

void LobbyTabItem::OnClicked() {
  if (_currentTargetTab || !_enable) return;
  if (RewardEffect::IsDisplaying || TutorialManager::IsLoadingTutorial) return;
  if (TutorialManager::IsDeckChangeTutorial()) {
    // Only an item that is not current gets this far, so the grey tint that SetFocus(false) gives
    // is also its proper resting colour.
    SetFocus(false);
    LobbyMain::Instance()->HideTutorialView();
  }
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyTouchTab, type);
}

void LobbyTabItem::SetCurrent(bool current) {
  // An item that stays as it is would flash if its state began again.
  if (current != _currentTargetTab) {
    animator->Rebind();
    animator->Play(current ? "LobbyTabAnim_on" : "LobbyTabAnim_off");
  }
  // The rise runs on the node and the tint on the image, so each is killed on its own target. A
  // change in mid-rise then goes on from where the icon stands.
  KillTweens(imgIcon->GetNode());
  TweenLocalMoveXY(imgIcon->GetNode(), current ? RaisedIconPosition : Vec2(0), ChangeSeconds);
  TintIcon(current);
  KillTweens(txtName);
  TweenAlpha(txtName, current ? 1 : 0, ChangeSeconds);
  // Set last, because the comparison above needs the previous state.
  _currentTargetTab = current;
}

void LobbyTabItem::SetFocus(bool focus) {
  if (focus) {
    ProjectExtensionMethod::AddCanvasAndGraphicRaycaster(GetNode(), FocusSortingOrder);
  } else {
    ProjectExtensionMethod::RemoveCanvasAndGraphicRaycaster(GetNode());
  }
  TintIcon(focus);
}

void LobbyTabItem::TintIcon(bool bright) {
  KillTweens(imgIcon);
  TweenColor(imgIcon, bright ? Color::White() : RestingIconColor, ChangeSeconds);
}

}  // namespace Lumaris
