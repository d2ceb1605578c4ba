#include "game/presentation/hud/SpecialMatchEffect.h"

#include <span>

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/combat/enemies/EnemyHpEffect.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/Bezier.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/HitNumberSpacing.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/presentation/hud/Match3Ui.h"

namespace Lumaris {
namespace {

// The first two add up to the time after which the point controller credits the bonus.
constexpr int CreateMs = 830;
constexpr float FlightsPerSecond = 1.67f;
constexpr int ArriveMs = 1000;
constexpr int ArrivalSpacingMs = 300;
/// How far the flight bends away from its destination.
constexpr float Bend = 100;
/// Where the amount comes to rest above its coin as it pops up, as its animation has it.
constexpr Vec3 AmountRest{0, 46, 0};
/// Half the coin, without its glow, at the most that it swells as it pops up.
constexpr float CoinHalfSize = 33;

}  // namespace

std::vector<Rect> SpecialMatchEffect::StandingAmounts() {
  std::vector<Rect> amounts;
  const Ref<Match3EffectPool> pool = Match3Pool::Effect();
  if (!pool) return amounts;
  const auto& active = pool->ActiveItems();
  for (const EEffectType type :
       {EEffectType::SpecialMatchCoinEffect, EEffectType::SpecialMatchRainbowEffect}) {
    const auto found = active.find(type);
    if (found == active.end()) continue;
    for (const Ref<AnimationEffect>& effect : found->second) {
      const auto bonus = effect.As<SpecialMatchEffect>();
      if (!bonus || !bonus->_isStanding || !bonus->ActiveInHierarchy()) continue;
      amounts.push_back(bonus->StandingRect());
    }
  }
  return amounts;
}

void SpecialMatchEffect::BindFields(Fields& fields) {
  AnimationEffect::BindFields(fields);
  BIND(txtCoinCount, lift);
}

void SpecialMatchEffect::Show(int groupId, Vec3 destination, int count,
                              std::function<void()> callback) {
  txtCoinCount->SetText(Format("+{0}", count));
  // Board 1 is drawn upside down.
  OwnNode().SetRotation(0);
  // The amount rises away from the panel it goes to: over a board whose panel is above it, it
  // drops, upright, so that it never covers that panel's counter.
  const float away = destination.y > OwnNode().Position().y ? -1 : 1;
  lift->SetLocalScale({1, away});
  txtCoinCount->GetNode()->SetLocalScale({1, away});
  OwnNode().SetLayerRecursively(Scene::LayerIndex(Match3Config::SortingLayerMatch3UpperUi));
  txtCoinCount->GetNode()->SetActive(true);
  _groupId = groupId;
  SetActive(true);
  Display(groupId, destination, std::move(callback));
}

Task<> SpecialMatchEffect::Display(int groupId, Vec2 destination, std::function<void()> callback) {
  Play(_states.Create, nullptr, false);
  _isStanding = true;
  const bool isCut = co_await TaskExtension::Delay(CreateMs);
  _isStanding = false;
  if (isCut) co_return;

  Play(_states.Move, nullptr, false);
  const Vec2 start = OwnNode().Position();
  const Vec2 bend{start.x < destination.x ? -Bend : Bend, 0};
  for (float t = 0; (t += Time::Delta() * FlightsPerSecond) < 1;) {
    OwnNode().SetXY(Bezier::Bezier3(start, start + bend, destination + bend, destination, t));
    if (co_await TaskExtension::Yield()) co_return;
  }
  if (!co_await Arrive(groupId) && callback) callback();
}

// An enemy may walk under it while it pops up, and hits go on under it until it has landed: each
// frame, once they have all been placed.
void SpecialMatchEffect::OnAnimate() {
  if (_isStanding) MakeRoomForAmount();
  PassUnderPanels();
  if (!_isStanding) LoseAmountUnderNumbers();
}

void SpecialMatchEffect::MakeRoomForAmount() {
  // New hit numbers start clear of it, but one shown before it popped up may lie where it comes
  // to rest: the amount is the news, and that number goes.
  const Ref<Match3EffectController> effects = Match3::Effects[_groupId];
  if (!effects || !txtCoinCount->GetNode()->ActiveSelf()) return;
  const Rect standing = StandingRect();
  effects->KeepHitNumbersClearOf(std::span(&standing, 1));
}

void SpecialMatchEffect::LoseAmountUnderNumbers() {
  // On its way it fades, but a number that it passes under still shows through it, and the two
  // read as one, "10150": where it meets a hit number or an enemy's number, it goes at once.
  const Ref<Node> amount = txtCoinCount->GetNode();
  if (!amount->ActiveSelf()) return;
  const Rect drawn = txtCoinCount->Bounds();
  const Vec2 centre = drawn.Center(), half = drawn.Size() / 2.f;
  if (HudUtil::Meets(centre, half, EnemyHpEffect::ShownTexts()) ||
      HudUtil::Meets(centre, half, EnemyObject::ShownNumberRects())) {
    amount->SetActive(false);
  }
}

Rect SpecialMatchEffect::StandingRect() const {
  // All the way up to where it comes to rest, with the room that keeps two numbers apart.
  const Rect now = txtCoinCount->Bounds();
  const Vec2 rest =
      Vec2(lift->TransformPoint(AmountRest)) - Vec2(txtCoinCount->GetNode()->Position());
  return Rect::FromCorners(glm::min(now.Min(), now.Min() + rest) - HitNumberSpacing::Gap,
                           glm::max(now.Max(), now.Max() + rest) + HitNumberSpacing::Gap);
}

void SpecialMatchEffect::PassUnderPanels() {
  const Ref<Match3Ui> hud = Match3Ui::Existing();
  const Vec2 at = OwnNode().Position();
  const Vec2 half = CoinHalfSize * glm::abs(Vec2(OwnNode().WorldScale()));
  // A hit number lies nearer than the effects, and its amount is a number too: where either meets
  // one, the two would read as one.
  const std::vector<Rect> hits = EnemyHpEffect::ShownTexts();
  const Rect amount = txtCoinCount->Bounds();
  const bool under = (hud && HudUtil::Meets(at, Vec2(0), hud->DrawnRects())) ||
                     HudUtil::Meets(at, half, EnemyObject::ShownNumberRects()) ||
                     HudUtil::Meets(at, half, hits) ||
                     HudUtil::Meets(amount.Center(), amount.Size() / 2.f, hits);
  OwnNode().SetLayerRecursively(Scene::LayerIndex(under ? Match3Config::SortingLayerMatch3Effect
                                                        : Match3Config::SortingLayerMatch3UpperUi));
}

Task<bool> SpecialMatchEffect::PlayArrival() {
  Play(_states.Arrive, nullptr, false);
  return TaskExtension::Delay(ArriveMs);
}

SpecialMatchCoinEffect::SpecialMatchCoinEffect()
    : SpecialMatchEffect({"SpecialMatchCoinEffect_create", "SpecialMatchCoinEffect_move",
                          "SpecialMatchCoinEffect_arrive"}) {}

Task<bool> SpecialMatchCoinEffect::Arrive(int groupId) {
  PlayBoardSfx(groupId, "sfx_coin_get");
  return PlayArrival();
}

SpecialMatchRainbowEffect::SpecialMatchRainbowEffect()
    : SpecialMatchEffect({"SpecialMatchRainbowEffect_create", "SpecialMatchRainbowEffect_move",
                          "SpecialMatchRainbowEffect_arrive"}) {}

Task<bool> SpecialMatchRainbowEffect::Arrive(int groupId) {
  int& arriving = DisplayingArriveEffectCount.at(groupId);
  if (arriving > 0 && co_await TaskExtension::Delay(ArrivalSpacingMs)) co_return true;
  ++arriving;
  const ScopeGuard leave([&arriving] { --arriving; });
  co_return co_await PlayArrival();
}

}  // namespace Lumaris
