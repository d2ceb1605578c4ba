/*
 * Draws a jagged line between two enemies and redraws it every Duration until its time is up or
 * one of them is destroyed. The static DisplayBoltEffect spawns Strike, which borrows a bolt from
 * the pool, awaits the member DisplayBoltEffect and hands the bolt back. Meanwhile OnUpdate counts
 * `timer` down and calls Trigger, which builds a shape with GenerateBolt and picks a sprite frame.
 */
#include "game/presentation/effects/BoltEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Numbers.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/render/LineRenderer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EffectPools.h"

namespace Lumaris {
namespace {

/// An enemy's depth follows its progress along the lane.
constexpr float LeastDepthGap = 0.25f;
constexpr float Depth = -1;
// Eight halvings already make 257 points, and each further one would double the segments.
constexpr int MostGenerations = 8;

Vec3 UnitOrZero(Vec3 vector) {
  const float length = glm::length(vector);
  return length > 0 ? vector / length : Vec3(0);
}

// Solves for a vector whose dot product with `d` is zero, dividing by a component that the tests
// show to be nonzero. For (2, 1, 0) it takes (-0.5, 1, 1) before scaling: -1 + 1 + 0 = 0.
Vec3 PerpendicularOf(Vec3 d) {
  if (d == Vec3(0)) return {1, 0, 0};
  const Vec3 size = glm::abs(d);
  if (size.x >= size.y && size.y >= size.z) return UnitOrZero({-(d.y + d.z) / d.x, 1, 1});
  if (size.y >= size.z) return UnitOrZero({1, -(d.x + d.z) / d.y, 1});
  return UnitOrZero({1, 1, -(d.x + d.y) / d.z});
}

Task<> Strike(EEffectType type, Lease<EnemyObject> from, Lease<EnemyObject> to, float time) {
  const Ref<BoltEffectPool> pool = Match3Pool::BoltEffect();
  const Ref<BoltEffect> bolt = co_await pool->Get(type);
  if (!bolt) co_return;
  // Either enemy may have gone while the pool was awaited. The bolt is pushed back even then, as
  // it was already handed out.
  if (from && to) co_await bolt->DisplayBoltEffect(from.Lock(), to.Lock(), time);
  pool->Push(type, bolt);
}

}  // namespace

void BoltEffect::BindFields(Fields& fields) {
  BIND(lineRenderer);
  BIND_OPTIONAL(Generations, Duration, ChaosFactor, ManualMode, Rows, Columns, AnimationMode,
                cameraOrthographic);
  // NextFrameIndex takes a remainder by the frame count and ShowFrame divides by both, so neither
  // may be zero.
  if (Rows < 1 || Columns < 1) fields.Fail("A bolt needs at least one frame");
}

void BoltEffect::DisplayBoltEffect(EEffectType type, Ref<EnemyObject> from, Ref<EnemyObject> to,
                                   float time) {
  const Ref<BoltEffectPool> pool = Match3Pool::BoltEffect();
  if (!pool || !from || !to) return;
  if (std::abs(from->Position().z - to->Position().z) < LeastDepthGap) return;
  Spawn(*pool, [&] { return Strike(type, from, to, time); });
}

Task<> BoltEffect::DisplayBoltEffect(Ref<EnemyObject> from, Ref<EnemyObject> to, float time) {
  Target0 = from;
  Target1 = to;
  SetTargetEnemyObject(from, to);
  from->AddSkillEffect(Type, this);
  to->AddSkillEffect(Type, this);
  SetActive(true);
  OwnNode().SetLocalZ(Depth);

  _ctsId = TaskExtension::GenerateCancellationTokenId();
  // After a cancel by Stop neither enemy is left to release: Stop has released one, and the other
  // drops the bolt itself.
  if (co_await TaskExtension::Delay(RoundToInt(time * 1000), _ctsId)) co_return;
  if (Target0) Target0->RemoveSkillEffect(Type, this);
  if (Target1) Target1->RemoveSkillEffect(Type, this);
}

void BoltEffect::Stop(Ref<EnemyObject> enemy) {
  const bool isFirst = Target0.Lock() == enemy;
  if (!isFirst && Target1.Lock() != enemy) return;
  SetActive(false);
  const Lease<EnemyObject>& other = isFirst ? Target1 : Target0;
  if (other) other->RemoveSkillEffect(Type, this);
  // Ending the delay lets Strike return the bolt to the pool, so the other enemy is released
  // before this.
  TaskExtension::Cancel(_ctsId);
}

void BoltEffect::SetTargetEnemyObject(const Ref<EnemyObject>& from, const Ref<EnemyObject>& to) {
  StartObject = from->GetNode();
  EndObject = to->GetNode();
  // The pool parks a bolt with HidePos in both offsets; left there, they would shift the ends away
  // from the enemies.
  StartPosition = EndPosition = Vec3(0);
  timer = 0;
}

void BoltEffect::OnUpdate() {
  if (timer <= 0 && ManualMode) {
    timer = Duration;
    lineRenderer->SetPositionCount(0);
  } else if (timer <= 0) {
    Trigger();
  }
  timer -= Time::Delta();
}

void BoltEffect::OnDisable() {
  if (lineRenderer) lineRenderer->SetPositionCount(0);
}

void BoltEffect::Trigger() {
  // Time overrun comes off the next shape: with Duration 0.05 and `timer` at -0.01, it gets 0.04
  // seconds. A call made early starts a full Duration.
  timer = Duration + std::min(0.f, timer);
  const Vec3 start = StartPosition + (StartObject ? StartObject->Position() : Vec3(0));
  const Vec3 end = EndPosition + (EndObject ? EndObject->Position() : Vec3(0));
  lineRenderer->SetPositions(GenerateBolt(start, end));
  ShowFrame(NextFrameIndex());
}

std::vector<Vec3> BoltEffect::GenerateBolt(Vec3 start, Vec3 end) const {
  if (Generations < 0 || Generations > MostGenerations) return {};
  if (cameraOrthographic) start.z = end.z = std::min(start.z, end.z);

  // Two generations give 5 points: span 4 fills index 2, then span 2 fills 1 and 3. Zero leaves a
  // straight line.
  std::vector<Vec3> points((size_t{1} << Generations) + 1);
  points.front() = start;
  points.back() = end;
  // Halved after each pass, so a length of 10 at 0.15 bends by up to 1.5 in the flat case, then
  // 0.75, and later passes add only finer jags.
  float offset = glm::length(end - start) * ChaosFactor;
  for (size_t span = points.size() - 1; span > 1; span /= 2) {
    for (size_t first = 0; first + span < points.size(); first += span) {
      const Vec3 along = points[first + span] - points[first];
      points[first + span / 2] = points[first] + along / 2.f + RandomDisplacement(along, offset);
    }
    offset /= 2;
  }
  return points;
}

Vec3 BoltEffect::RandomDisplacement(Vec3 along, float offset) const {
  // The host's visual source, as every random look is: replays and tests can fix it.
  RandomSource& random = Random::Visual();
  const Vec3 axis = UnitOrZero(along);
  if (cameraOrthographic) return Vec3(-axis.y, axis.x, axis.z) * random.Range(-offset, offset);

  const Vec3 side = PerpendicularOf(axis);
  const float distance = (random.Value() + 0.1f) * offset;
  const float turn = random.Value() * 2 * std::numbers::pi_v<float>;
  // Turns `side` around the segment's axis, so the bend can point any way about it.
  return (side * std::cos(turn) + glm::cross(axis, side) * std::sin(turn)) * distance;
}

int BoltEffect::NextFrameIndex() {
  const int count = Rows * Columns;
  const int index = animationOffsetIndex;
  switch (AnimationMode) {
    case BoltAnimationMode::None: return 0;
    case BoltAnimationMode::Random: return Random::Visual().Range(0, count);
    case BoltAnimationMode::Loop: animationOffsetIndex = (index + 1) % count; return index;
    case BoltAnimationMode::PingPong:
      if (index <= 0) animationPingPongDirection = 1;
      if (index >= count - 1) animationPingPongDirection = -1;
      // Four frames run 0, 1, 2, 3, 2, 1, 0. With a single frame the direction ends as -1, and the
      // floor of 0 keeps the index valid.
      animationOffsetIndex = std::max(0, index + animationPingPongDirection);
      return index;
  }
  return 0;
}

void BoltEffect::ShowFrame(int index) {
  const Vec2 size = 1.f / Vec2(Columns, Rows);
  lineRenderer->TextureScale = size;
  // Frame 5 of 4 columns and 2 rows is column 1, row 1, at offset (0.25, 0.5).
  lineRenderer->TextureOffset = Vec2(index % Columns, index / Columns) * size;
}

}  // namespace Lumaris
