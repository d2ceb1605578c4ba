// The four skills that send tracers along their road.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/tracers/SkillLineTracerBase.h"

namespace Lumaris {

class SkillSnowBall final : public SkillLineTracerBase {
 public:
  SkillSnowBall() : SkillLineTracerBase(ELineTracerType::SnowBall) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const override;

  std::vector<int> _speedDecrements;
  std::vector<int> _ranges;
};

class SkillStorm final : public SkillLineTracerBase {
 public:
  SkillStorm() : SkillLineTracerBase(ELineTracerType::Storm) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const override;

  /// The percentage of its first damage that a storm loses with each hit.
  std::vector<int> _damageDecrements;
};

class SkillWave final : public SkillLineTracerBase {
 public:
  SkillWave() : SkillLineTracerBase(ELineTracerType::Wave) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const override;

  std::vector<int> _knockBackLength;
};

/// Sends a bomb for every block of a merge. Its towers start no timers.
class SkillSuicideBomb final : public SkillLineTracerBase {
 public:
  SkillSuicideBomb() : SkillLineTracerBase(ELineTracerType::SuicideBomb) {}

  void OnBlockLevelUpgraded(Ref<BlockObject> view, BlockDataPtr data,
                            const std::vector<int>& removedBlockIndexes,
                            ELevelChangeBy by) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void StartTimer(const BlockData&) override {}
  void RunTracer(Ref<LineTracerObject> tracer, const Launch& launch, int level) const override;
  Task<> CreateTracerAsync(int srcBlockId, int level, int damage, int criticalRatio, int count);
};

}  // namespace Lumaris
