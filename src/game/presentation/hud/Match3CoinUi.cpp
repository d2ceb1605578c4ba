/*
 * Keeps the last points and price it was told and draws the text, the bar and the two backgrounds
 * from them. Init reads both numbers from the board's point controller and sets the look at once.
 * After that they arrive as observer events, and a change of either goes through UpdateMovePoint,
 * so that text and bar move together. A refused swap only flashes the panel and leaves the numbers
 * alone.
 */
#include "game/presentation/hud/Match3CoinUi.h"

#include <utility>

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/points/Match3PointController.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/match/Match3.h"
#include "game/presentation/hud/HudUtil.h"

namespace Lumaris {
namespace {

constexpr Vec2 SoloPosition{-10, -460};
constexpr Color FlashRed{1, 0, 0, 1};
constexpr float FlashStepSeconds = 0.15f;

}  // namespace

void Match3CoinUi::BindFields(Fields& fields) {
  Match3UiBaseGroupable::BindFields(fields);
  BIND(imgBgOff, imgBgOn, txtCoin, imgSliderBg, imgSlider, imgSliderFull);
}

void Match3CoinUi::Init(int groupId) {
  Match3UiBaseGroupable::Init(groupId);
  PlaceInSoloEvent(SoloPosition);
  // Clear loads _current and _required, so it has to run before the lines below compare them.
  Clear();
  // The state and the alphas are set together here, without a tween, so that UpdateSlider has a
  // true starting point for its first comparison.
  _isAffordable = _current >= _required;
  imgSlider->SetFillAmount(HudUtil::ShareOf(_current, _required));
  imgBgOff->SetAlpha(_isAffordable ? 0 : 1);
  imgBgOn->SetAlpha(_isAffordable ? 1 : 0);

  using enum EObserverKey;
  for (const EObserverKey key :
       {DefenceUpdatePoint, DefenceUpdateMovePrice, DefenceNotEnoughPointToSwap}) {
    ObserverManager::Instance()->Register(this, key, groupId);
  }
  HudUtil::ListenForFocus(this, groupId);
}

void Match3CoinUi::Clear() {
  _current = Match3::Points[GroupId]->Point;
  _required = Match3::Points[GroupId]->Price;
  UpdateText();
  imgSliderFull->SetAlpha(0);
}

void Match3CoinUi::OnReceive(EObserverKey key, Hashtable& param) {
  using enum EObserverKey;
  // A table without the value says nothing new.
  const bool hasValue = param.ContainsKey(key);
  // The event's key is also the key of its value in the table.
  if (key == DefenceUpdatePoint && hasValue) UpdateMovePoint(param.Get(key, _current));
  if (key == DefenceUpdateMovePrice && hasValue) UpdateMovePrice(param.Get(key, _required));
  if (key == DefenceNotEnoughPointToSwap) DisplayCoinNotEnough();
  if (key == TutorialDimmedUiFocusOff) SetDimmedFocusOff();
  if (HudUtil::IsFocusOn(key, param, TutorialManager::EDimmedTarget::CoinUi)) SetDimmedFocusOn();
}

void Match3CoinUi::UpdateMovePoint(int points) {
  _current = points;
  UpdateText();
  UpdateSlider(HudUtil::ShareOf(_current, _required));
}

// A new price moves the bar even when the points stay the same: 30 points are enough at a price of
// 20, but fill only three quarters of the bar at 40.
void Match3CoinUi::UpdateMovePrice(int price) {
  _required = price;
  UpdateMovePoint(_current);
}

void Match3CoinUi::UpdateText() { txtCoin->SetText(Format("{0} / {1}", _current, _required)); }

void Match3CoinUi::UpdateSlider(float amount) {
  const bool isAffordable = amount >= 1;
  // By the state and not by the alphas, which may be half way to the other one.
  if (std::exchange(_isAffordable, isAffordable) != isAffordable) {
    // A flash may have left the image part way to red. The tint goes back to white at the present
    // alpha, and the fade then starts from there.
    imgBgOff->SetColor(Color::White().WithAlpha(imgBgOff->Alpha()));
    HudUtil::FadeTo(imgBgOff, isAffordable ? 0 : 1);
    HudUtil::FadeTo(imgBgOn, isAffordable ? 1 : 0);
  }
  HudUtil::FadeTo(imgSliderFull, isAffordable ? 1 : 0);
  HudUtil::FillTo(imgSlider, amount);
}

void Match3CoinUi::DisplayCoinNotEnough() {
  for (const Ref<Image>& image : {imgBgOff, imgSliderBg}) {
    // A second refusal during a flash starts it again, instead of letting two sequences pull at
    // the same colour.
    KillTweens(image);
    const Sequence flash(image);
    // The four steps of 0.15 seconds take 0.6 seconds, and the last one has to be white so that no
    // tint is left behind.
    for (const Color color : {FlashRed, Color::White(), FlashRed, Color::White()}) {
      flash.Append(TweenColor(image, color, FlashStepSeconds));
    }
  }
}

// Half the text's width to the right of its node, which is the right edge when the pivot is in the
// middle.
Vec3 Match3CoinUi::GetCurrentPointTextPosition() const {
  return txtCoin->GetNode()->Position() + Vec3(txtCoin->GetRect()->Width() / 2, 0, 0);
}

void Match3CoinUi::AddDrawnRects(std::vector<Rect>& rects) const {
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(container->GetNode()))
    rects.push_back(*drawn);
}

}  // namespace Lumaris
