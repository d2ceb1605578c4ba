/*
 * Runs the button that turns block switching on and off for the local board. A press is checked
 * against the points, the price and the state of the board, then goes through SetSwitchMode, which
 * sets the touch controller, and on to ShowSwitchMode, which changes only what is seen. Observer
 * events keep the price and the button current and can end the mode from outside.
 */
#include "game/presentation/hud/Match3SwitchBlockUi.h"

#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/points/Match3PointController.h"
#include "game/events/tutorial/TutorialData.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/input/BlockTouchController.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/presentation/hud/Match3Ui.h"

namespace Lumaris {
namespace {

constexpr int Local = Match3Config::LocalUserGroupId;

int Points() { return Match3::Points[Local]->Point; }

/// A tutorial scene that dims the screen lights the blocks it teaches through its own holes. The
/// switch's lifting would light every other block as well, and its dimming would cover the holes.
bool IsGuidedByDimmedScene() {
  if (!TutorialManager::IsTutorial) return false;
  const auto scene = TutorialManager::Instance()->CurrentScene();
  return scene && scene->Dimmed;
}

}  // namespace

void Match3SwitchBlockUi::BindFields(Fields& fields) {
  BIND(btnSwitch);
  fields.Required("imgSwitchOff", _tag.ImgOff);
  fields.Required("imgSwitchOn", _tag.ImgOn);
  fields.Required("txtPrice", _tag.TxtPrice);
}

void Match3SwitchBlockUi::Init() {
  SetButtonAction(btnSwitch, [this] { SwitchBlock(); });
  _tag.UpdatePrice(Match3::Points[Local]->SwitchBlockPrice, Points());

  ObserverManager& bus = *ObserverManager::Instance();
  bus.Register(this, EObserverKey::DefenceUpdatePoint, Local);
  bus.Register(this, EObserverKey::DefenceUpdateSwitchBlockPrice, Local);
  bus.Register(this, EObserverKey::Match3BlockPreSwitch);
  bus.Register(this, EObserverKey::Match3BlockCancelSwitch);
  HudUtil::ListenForFocus(this, Local);
}

void Match3SwitchBlockUi::Clear() {
  SetSwitchMode(false);
  _tag.UpdatePrice(Match3::Points[Local]->SwitchBlockPrice, Points());
}

void Match3SwitchBlockUi::OnReceive(EObserverKey key, Hashtable& param) {
  using enum EObserverKey;
  if (key == DefenceUpdatePoint) _tag.UpdateButton(Points());
  // A missing price reads as 0, and the tag then keeps the one it has.
  if (key == DefenceUpdateSwitchBlockPrice && param.Get(key, 0) > 0) {
    _tag.UpdatePrice(param.Get(key, 0), Points());
  }
  // A pre-switch takes down only the display and leaves the touch controller's mode as it is. A
  // cancel resets both.
  if (key == Match3BlockPreSwitch) ShowSwitchMode(false);
  if (key == Match3BlockCancelSwitch) SetSwitchMode(false);
  if (key == TutorialDimmedUiFocusOff) SetDimmedFocusOff();
  if (HudUtil::IsFocusOn(key, param, TutorialManager::EDimmedTarget::SwitchUi)) SetDimmedFocusOn();
}

void Match3SwitchBlockUi::SwitchBlock() {
  // Having exactly the price is enough: at a price of 30, 30 points pass and 29 do not.
  // Initialized is tested first, so the points are not read without a running match.
  if (!Match3::Initialized || Points() < _tag.Price) return;
  if (!Match3::Touch->IsTouchable || !Match3::Stables[Local]->IsStable()) return;
  const bool on = !Match3::Touch->SwitchMode;
  SetSwitchMode(on);
  // Only turning the mode on is announced.
  if (on) ObserverManager::Instance()->Notify(EObserverKey::Match3ChangeBlockItemUsed, Local);
}

void Match3SwitchBlockUi::SetSwitchMode(bool on) {
  Match3::Touch->SetSwitchMode(on);
  ShowSwitchMode(on);
}

void Match3SwitchBlockUi::ShowSwitchMode(bool on) {
  // A dimmed scene holds back turning on, but never turning off, so a dimmer raised before such a
  // scene began is still taken down.
  if (!on || !IsGuidedByDimmedScene()) {
    Match3Ui::Instance()->SetDimmed(on);
    Match3::Blocks[Local]->ShowSwitchableBlocks(on);
  }
  on ? SetDimmedFocusOn() : SetDimmedFocusOff();
}

Vec3 Match3SwitchBlockUi::Position() const { return btnSwitch->GetNode()->Position(); }

void Match3SwitchBlockUi::AddDrawnRects(std::vector<Rect>& rects) const {
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(btnSwitch->GetNode()))
    rects.push_back(*drawn);
}

}  // namespace Lumaris
