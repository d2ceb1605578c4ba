// Answers, for one board, how much faster a tower shoots and whether a hit is critical.
#pragma once

#include <vector>

#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class IAttackSpeedBuffable;

class BuffController : public Match3SceneController<BuffController> {
 public:
  void Init(int groupId, bool rejoin) override;
  void Dispose() override { _attackSpeedBuffables.clear(); }

  /// In percent. 1, not 0, on a board without any skill that buffs speed.
  float GetAttackSpeedBuffAt(int cell) const;
  /// The critical chance that towers near the cell add, in percent.
  int GetCriticalBuffAt(int cell) const;

  // These roll, and answer the extra damage: 0 unless the hit is critical.
  int CheckCriticalDamageByBullet(int damage, int cell) const;
  int CheckCriticalDamageBySkillByBlockId(int damage, int blockId) const;
  int GetCriticalDamageByCriticalRatio(int damage, int additionalCriticalRatio) const;
  /// The extra damage of a critical hit.
  int GetCriticalDamage(int damage) const;

 private:
  /// The board's registry owns them, and is disposed of together with this.
  std::vector<const IAttackSpeedBuffable*> _attackSpeedBuffables;
  /// The base chance, in percent.
  int _criticalDamageRatio = 0;
};

}  // namespace Lumaris
