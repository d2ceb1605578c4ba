/*
 * Reads the values of the four tracer skills and hands each launch to its own kind of tracer.
 * Snowball, storm and wave add their own values to what the base reads, while the suicide bomb
 * launches from merges, through the base's `SpawnTracer`. `RunTracer` is where a level turns into
 * the numbers a tracer carries along the road.
 */
#include "game/skills/tracers/TracerSkills.h"

#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/realtime/RelayHelper.h"
#include "game/skills/SkillUtil.h"
#include "game/skills/buffs/BuffController.h"
#include "game/skills/tracers/LineTracers.h"

namespace Lumaris {
namespace {

constexpr int BombGapMs = 300;

}  // namespace

void SkillSnowBall::ParseSkillInfoData(const Json& info, const Json& delta) {
  // Fills the speeds and damages that the base looks up at each launch.
  SkillLineTracerBase::ParseSkillInfoData(info, delta);
  _speedDecrements = ReadIntList(info, delta, "speed_decrement", "50");
  _ranges = info.GetIntList("range", "300", ',');
}

void SkillSnowBall::RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const {
  const auto slowPercent = static_cast<float>(GetSkillDataByLevel(_speedDecrements, level));
  // The cast relies on the pool having given out a tracer of this skill's `Type`.
  tracer.As<LineTracerSnowBall>()->Run(launch, slowPercent, GetSkillDataByLevel(_ranges, level));
}

void SkillStorm::ParseSkillInfoData(const Json& info, const Json& delta) {
  SkillLineTracerBase::ParseSkillInfoData(info, delta);
  _damageDecrements = info.GetIntList("damage_decrement", "50", ',');
}

void SkillStorm::RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const {
  // The percentage is turned into a fixed amount of the launch damage, not of what is left: 300 at
  // 50 percent loses 150 a hit, and is spent after two.
  tracer.As<LineTracerStorm>()->Run(
      launch, PercentOf(launch.Damage, GetSkillDataByLevel(_damageDecrements, level)));
}

void SkillWave::ParseSkillInfoData(const Json& info, const Json& delta) {
  SkillLineTracerBase::ParseSkillInfoData(info, delta);
  _knockBackLength = ReadIntList(info, delta, "knock_back_length", "100");
}

void SkillWave::RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const {
  tracer.As<LineTracerWave>()->Run(launch, GetSkillDataByLevel(_knockBackLength, level));
}

// Does not call the base, so no cool time is read here.
void SkillSuicideBomb::ParseSkillInfoData(const Json& info, const Json& delta) {
  _damages = ReadIntList(info, delta, "damage", "150,175,200,225,250,275,300");
  _speeds = info.GetIntList("speed", "100", ',');
}

void SkillSuicideBomb::OnBlockLevelUpgraded(Ref<BlockObject>, BlockDataPtr data,
                                            const std::vector<int>& removedBlockIndexes,
                                            ELevelChangeBy) {
  if (!RelayHelper::HasAuthority()) return;
  // Damage and critical ratio are taken now and passed by value, so all the bombs of one merge
  // carry the same ones, even if the block changes or goes between them.
  CreateTracerAsync(data->BlockId, data->Level, GetSkillDataByLevel(_damages, data->Level),
                    Match3::Buffs[GroupId]->GetCriticalBuffAt(data->Index),
                    MergeCount(*data, removedBlockIndexes));
}

Task<> SkillSuicideBomb::CreateTracerAsync(int srcBlockId, int level, int damage, int criticalRatio,
                                           int count) {
  // A count of 3 sends the first bomb at once and the others after a gap each; a count of 0 sends
  // none. When the awaited gap returns true, the rest are dropped.
  for (int i = 0; i < count; ++i) {
    SpawnTracer(level, damage, criticalRatio, srcBlockId);
    if (co_await RelayHelper::DecidersGap(GroupId, BombGapMs)) co_return;
  }
}

void SkillSuicideBomb::RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int) const {
  tracer.As<LineTracerSuicideBomb>()->Run(launch);
}

}  // namespace Lumaris
