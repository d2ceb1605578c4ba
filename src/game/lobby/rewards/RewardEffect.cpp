/*
 * Flies a burst of particles to a counter and reports the share that has landed. Display launches
 * them one after another and does not wait for their Moves, so it ends soon after the last
 * take-off, not the last landing. The Moves share _count, and the one that brings it to
 * _totalCount closes the burst through OnEffectComplete. Target must be set before Display is
 * called.
 */
#include "game/lobby/rewards/RewardEffect.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "engine/Random.h"
#include "engine/assets/Template.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/util/Bezier.h"
#include "game/lobby/rewards/RewardParticle.h"

namespace Lumaris {
namespace {

constexpr float StartJitter = 5;
/// The share of a flight within which all particles take off.
constexpr float TakeOffShare = 0.1f;

}  // namespace

Ref<RewardEffect> RewardEffect::Create(Ref<Node> parentTransform) {
  const Ref<Node> node = Node::Create("RewardEffect", std::move(parentTransform));
  node->AddComponent<RectTransform>();
  return node->AddComponent<RewardEffect>();
}

// The curve first backs off from the start by 5 to 200, then swings 50 to 200 to a random side,
// and nears the end from that same side.
RewardEffect::Path RewardEffect::GetBezierLine(Vec2 start, Vec2 end, Vec2 endToStartDirection) {
  RandomSource& random = Random::Visual();
  const Vec2 behind = start + endToStartDirection * random.Range(5.f, 200.f);
  const int side = random.Range(0, 2) == 0 ? 1 : -1;
  const Vec2 aside = DirectionOf(AngleOf(endToStartDirection) + side * random.Range(60, 90));
  const float swing = random.Range(50, 200);
  const float approach = random.Range(5, 20);
  return {start, behind, behind + aside * swing, end + aside * approach, end};
}

Task<> RewardEffect::Display(Vec2 start, Vec2 end, int count, float time) {
  if (!Target) {
    Log::Error("target is null");
    OnCompleted.Emit();
    DestroyNode();
    co_return;
  }
  IsDisplaying = true;
  _count = 0;
  // A count of 0 still sends one particle, since the burst is closed by an arrival.
  _totalCount = std::max(count, 1);
  const Vec2 backwards = DirectionOf(AngleOf(start - end));
  // A flight of 1 second with 10 particles gives 0.1 / 10 * 1000 = 10 ms between take-offs. With
  // 500 it would round to 0, hence the lower bound of 1.
  const int intervalMs = std::max(RoundToInt(time * TakeOffShare / _totalCount * 1000), 1);

  Target->GetNode()->SetParent(GetNode(), false);
  for (int i = 0; i < _totalCount; ++i) {
    const Vec2 from = start + Vec2{Random::Visual().Range(-StartJitter, StartJitter),
                                   Random::Visual().Range(-StartJitter, StartJitter)};
    // Target is already on its way when it is cloned, so each copy gets its own start position
    // below.
    const Ref<RewardParticle> particle = i == 0 ? Target : Clone(Target, GetNode());
    particle->GetNode()->SetLocalPosition({from, 0});
    particle->SetType(EffectType);
    particle->SetSize(Size);
    Move(particle, GetBezierLine(from, end, backwards), time);
    co_await WaitSeconds(intervalMs / 1000.0);
  }
}

Task<> RewardEffect::Move(Ref<RewardParticle> particle, Path path, float time) {
  particle->BeginMove();
  const Ref<Node> node = particle->GetNode();
  const auto place = [node, path](float t) { node->SetLocalXY(Bezier::Evaluate(path, t)); };
  co_await TweenValue(node, 0, 1, time, place).SetEase(EEase::InQuad);

  const bool isLast = ++_count == _totalCount;
  // Started before the signal, so the closing animation is under way when listeners react. The
  // last particle also waits for it, because completion destroys the node that holds them all.
  const Task<> ending = particle->EndMove();
  OnParticleArrived.Emit(static_cast<float>(_count) / _totalCount);
  if (!isLast) co_return;
  co_await ending;
  OnEffectComplete();
}

void RewardEffect::OnEffectComplete() {
  IsDisplaying = false;
  OnCompleted.Emit();
  DestroyNode();
}

}  // namespace Lumaris
