/*
 * Draws one board's galaxy power and, when the bar has finished filling, moves the gauge to its
 * next level and asks for a block. The gauge event only says that something changed: the numbers
 * are read from the board's point controller. The block is made at the end of the fill tween, so
 * the player sees the bar full first. In the tutorial that step is held back, and
 * CreateRainbowBlockByTutorial performs it instead.
 */
#include "game/presentation/hud/Match3RainbowUi.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/points/Match3PointController.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"

namespace Lumaris {
namespace {

constexpr Vec2 SoloPosition{135, -460};
constexpr float FaintAlpha = 0.3f;
constexpr float DrainSeconds = 0.2f;

}  // namespace

void Match3RainbowUi::BindFields(Fields& fields) {
  Match3UiBaseGroupable::BindFields(fields);
  BIND(imgBgOff, imgBgOn, imgRainbowIcon, imgSlider, imgSliderFull, txtCount);
}

void Match3RainbowUi::Init(int groupId) {
  Match3UiBaseGroupable::Init(groupId);
  PlaceInSoloEvent(SoloPosition);
  Clear();
  const auto points = Match3::Points[groupId];
  // Clear has just drawn an empty gauge. The true numbers follow, since the board may already hold
  // some power.
  UpdateText(points->GalaxyPowerCurrent, points->GalaxyPowerMax);
  imgSlider->SetFillAmount(HudUtil::ShareOf(points->GalaxyPowerCurrent, points->GalaxyPowerMax));
  ObserverManager::Instance()->Register(this, EObserverKey::DefenceUpdateRainbowGauge, groupId);
  HudUtil::ListenForFocus(this, groupId);
}

void Match3RainbowUi::Clear() {
  imgSlider->SetFillAmount(0);
  UpdateText(0, Match3::Points[GroupId]->GalaxyPowerMax);
  imgBgOn->SetAlpha(0);
}

void Match3RainbowUi::OnReceive(EObserverKey key, Hashtable& param) {
  if (key == EObserverKey::DefenceUpdateRainbowGauge) UpdateGauge();
  if (key == EObserverKey::TutorialDimmedUiFocusOff) SetDimmedFocusOff();
  if (HudUtil::IsFocusOn(key, param, TutorialManager::EDimmedTarget::GalaxyPowerUi)) {
    SetDimmedFocusOn();
  }
}

void Match3RainbowUi::UpdateGauge() {
  const int current = Match3::Points[GroupId]->GalaxyPowerCurrent;
  const int max = Match3::Points[GroupId]->GalaxyPowerMax;
  UpdateText(current, max);
  // The callback keeps the numbers this fill was started with, so a later change of the points
  // cannot alter what it decides.
  HudUtil::FillTo(imgSlider, HudUtil::ShareOf(current, max)).OnComplete(this, [=, this] {
    OnGaugeMoved(current, max);
  });
}

void Match3RainbowUi::OnGaugeMoved(int current, int max) {
  // A gauge at 7 of 10 only has its images updated; at 10 of 10 it goes on to the block.
  if (current < max) return UpdateImages(current, max);
  // The boards go a frame before the HUD does.
  if (!Match3::Initialized || TutorialManager::IsGalaxyPowerTutorial()) return;
  ResetGaugeUi();
  // max was copied before ResetGaugeUi moved the points to the next level, so it still belongs to
  // the gauge that was just filled.
  ActivateRainbowBlock(max);
}

void Match3RainbowUi::UpdateText(int current, int max) {
  txtCount->SetText(Format("{0} / {1}", current, max));
}

void Match3RainbowUi::UpdateImages(int current, int max) {
  // The unlit images stay faintly visible at 0.3 rather than vanish.
  const bool isFull = current >= max;
  HudUtil::FadeTo(imgBgOff, isFull ? FaintAlpha : 1);
  HudUtil::FadeTo(imgBgOn, isFull ? 1 : FaintAlpha);
  HudUtil::FadeTo(imgSliderFull, isFull ? 1 : FaintAlpha);
  imgSlider->SetFillAmount(HudUtil::ShareOf(current, max));
}

void Match3RainbowUi::ResetGaugeUi() {
  const auto points = Match3::Points[GroupId];
  // Must come before the reads below, so that the text and the images show the new level's
  // numbers.
  points->SetRainbowNextLevel();
  UpdateText(points->GalaxyPowerCurrent, points->GalaxyPowerMax);
  UpdateImages(points->GalaxyPowerCurrent, points->GalaxyPowerMax);
}

Task<> Match3RainbowUi::ActivateRainbowBlock(int galaxyPowerId) {
  // This holds for the other player's board in an online match: its bar is drained for show, and
  // the block is made here only if that player has left. A local test goes straight on.
  if (!GameConfig::LocalTest && !IsLocalBoard()) {
    HudUtil::FillTo(imgSlider, 0, DrainSeconds);
    // The other client chooses the cell on its own board, and sends it.
    if (!Server::Instance()->Relay->OpponentLeave()) co_return;
  }
  // The board may still be moving, so the block waits until it is stable. The match can end during
  // that wait, which is why Initialized is checked again after it.
  if (co_await Match3::Stables[GroupId]->AwaitStable() || !Match3::Initialized) co_return;
  Match3::Spawners[GroupId]->Block->CreateRainbowBlock(galaxyPowerId);
}

Vec3 Match3RainbowUi::GetRainbowImagePosition() const {
  return imgRainbowIcon->GetNode()->Position();
}

void Match3RainbowUi::Unlock() {
  ObserverManager::Instance()->Notify(EObserverKey::TutorialUnlockGalaxyPower);
}

// Does not check that the gauge is full, and passes 0 where the normal path passes the filled
// gauge's maximum.
void Match3RainbowUi::CreateRainbowBlockByTutorial() {
  ResetGaugeUi();
  ActivateRainbowBlock(0);
}

void Match3RainbowUi::AddDrawnRects(std::vector<Rect>& rects) const {
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(container->GetNode()))
    rects.push_back(*drawn);
}

}  // namespace Lumaris
