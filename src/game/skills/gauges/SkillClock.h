// The skill whose towers count their merges, and put the whole road to sleep on the fourth.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/gauges/GaugeSkill.h"

namespace Lumaris {

class SkillClock final : public GaugeSkill {
 public:
  static constexpr uint8_t InitialTime = 1, MaxGauge = 4;

  void Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) override;
  void Clear() override { _watchdog.Stop(); }
  void Dispose() override { Clear(); }
  void UpdateGauge(int index, const std::vector<int>& removedIndexes) override;
  std::string GetRejoinData() const override;
  void UpdateByRejoinData(const std::string& text) override;

  /// Until the enemy is hurt.
  Task<> Sleep(Ref<EnemyObject> enemy);

 private:
  uint8_t GetNextGauge(const BlockData& tower,
                       const std::vector<BlockDataPtr>& merged) const override;
  /// Wakes a road that sleeps unharmed, which would otherwise stall the match.
  Task<> CheckEnemyStatus();

  Task<> _watchdog;
};

}  // namespace Lumaris
