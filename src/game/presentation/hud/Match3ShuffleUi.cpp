/*
 * Runs a paid shuffle from the press to the report of its result. Events keep the price tag in
 * step with the board's points and price. Shuffle checks that the board can be shuffled, announces
 * the use, turns touch off and hands over to the board's shuffler. OnShuffled then gives touch
 * back, reports the shuffle, sends the new arrangement where another client needs it, and
 * announces the end.
 */
#include "game/presentation/hud/Match3ShuffleUi.h"

#include "engine/assets/Fields.h"
#include "engine/lifetime/Guarded.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/GameManager.h"
#include "game/combat/points/Match3PointController.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/input/BlockTouchController.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/realtime/ServerCheck.h"

namespace Lumaris {
namespace {

constexpr Vec2 SoloPosition{140, -550};

}  // namespace

void Match3ShuffleUi::BindFields(Fields& fields) {
  Match3UiBaseGroupable::BindFields(fields);
  BIND(btnShuffle, shuffleOffSprites, shuffleOnSprites);
  // These go into the price tag's members, whose names differ from the field names, so each is
  // bound by an explicit name.
  fields.Required("imgShuffleOff", _tag.ImgOff);
  fields.Required("imgShuffleOn", _tag.ImgOn);
  fields.Required("txtPrice", _tag.TxtPrice);
}

void Match3ShuffleUi::Init(int groupId) {
  Match3UiBaseGroupable::Init(groupId);
  PlaceInSoloEvent(SoloPosition);
  // Index 1 is the solo events' sprite. at() throws if the list is too short, where [] would read
  // past its end.
  _tag.ImgOff->SetSprite(shuffleOffSprites.at(Match3Config::IsSoloEvent() ? 1 : 0));
  _tag.ImgOn->SetSprite(shuffleOnSprites.at(1));
  // The other board's button stays visible but is disabled and gets no handler, so a tap on it
  // cannot shuffle that board.
  btnShuffle->SetEnabled(IsLocalBoard());
  if (IsLocalBoard()) btnShuffle->Clicked.Subscribe(this, [this] { Shuffle(); });
  Clear();

  ObserverManager::Instance()->Register(this, EObserverKey::DefenceUpdatePoint, groupId);
  ObserverManager::Instance()->Register(this, EObserverKey::DefenceUpdateShufflePrice, groupId);
  HudUtil::ListenForFocus(this, groupId);
}

void Match3ShuffleUi::Clear() { _tag.UpdatePrice(Match3::Points[GroupId]->ShufflePrice, Points()); }

int Match3ShuffleUi::Points() const { return Match3::Points[GroupId]->Point; }

void Match3ShuffleUi::OnReceive(EObserverKey key, Hashtable& param) {
  using enum EObserverKey;
  // The points are read from the controller and not from the event, so the table's content does
  // not matter here.
  if (key == DefenceUpdatePoint) _tag.UpdateButton(Points());
  // A missing price reads as 0 and is ignored like a real 0, so the tag keeps its last price.
  if (key == DefenceUpdateShufflePrice && param.Get(key, 0) > 0) {
    _tag.UpdatePrice(param.Get(key, 0), Points());
  }
  if (key == TutorialDimmedUiFocusOff) SetDimmedFocusOff();
  if (HudUtil::IsFocusOn(key, param, TutorialManager::EDimmedTarget::ShuffleUi)) SetDimmedFocusOn();
}

void Match3ShuffleUi::Shuffle() {
  // Initialized is tested first because Points() reaches into the board's controller. Having
  // exactly the price is enough.
  if (!Match3::Initialized || Points() < _tag.Price) return;
  const auto shuffler = Match3::BlockShufflers[GroupId];
  // No shuffle starts during another one, while touch is off, or in switch mode. The computer's
  // call meets the same checks.
  if (shuffler->IsShuffling || !Match3::Touch->IsTouchable || Match3::Touch->SwitchMode) return;

  ObserverManager::Instance()->Notify(EObserverKey::Match3ShuffleItemUsed, GroupId);
  // Touch is shared by the boards and not kept per group. It stays off until OnShuffled, so no
  // block is moved by hand while the shuffle rearranges them.
  Match3::Touch->SetTouchEnable(false);
  shuffler->Shuffle(nullptr, Guarded(this, [this](bool) { OnShuffled(); }));
}

void Match3ShuffleUi::OnShuffled() {
  // When the game ended during the shuffle, touch stays off and nothing is reported or sent.
  if (GameManager::Instance()->HasEnded()) return;
  Match3::Touch->SetTouchEnable(true);
  ServerCheck::ReportShuffle(GroupId);
  // Single mode and a local test have no other client to receive the arrangement.
  if (!Match3Config::IsSingleMode() && !GameConfig::LocalTest) {
    Match3::BlockShufflers[GroupId]->SendShuffledDataToRemote(true);
  }
  ObserverManager::Instance()->Notify(EObserverKey::Match3ShuffleCompleteByItem, GroupId);
}

Vec3 Match3ShuffleUi::Position() const { return btnShuffle->GetNode()->Position(); }

std::optional<Rect> Match3ShuffleUi::ButtonRect() const {
  // The other player's button is drawn though it takes no taps.
  if (!btnShuffle || !btnShuffle->ActiveInHierarchy()) return std::nullopt;
  return btnShuffle->GetRect()->WorldRect();
}

void Match3ShuffleUi::AddDrawnRects(std::vector<Rect>& rects) const {
  // Adds nothing while the button is unbound or hidden.
  if (const std::optional<Rect> button = ButtonRect()) rects.push_back(*button);
}

}  // namespace Lumaris
