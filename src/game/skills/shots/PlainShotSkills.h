// The skills that fire ordinary bullets, and at most change how many or where.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {

class SkillLight final : public BlockSkillControllerBase {};

/// Now and then fires twice.
class SkillDouble final : public BlockSkillControllerBase, public IBulletMultiShootable {
 public:
  static constexpr int BulletCount = 2;

  /// Rolls anew each time.
  int GetCount(int level) const override;
  int GetMostCount() const override { return BulletCount; }
  float GetDelay(int) const override { return SecondBulletDelay; }

 private:
  static constexpr float SecondBulletDelay = 0.15f;

  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  std::vector<int> _ratios;
};

/// Fires straight up, at whoever crosses a strip above the tower.
class SkillCrossbow final : public BlockSkillControllerBase, public IBlockRangeAttackable {
 public:
  int GetAttackRange() const override { return _attackRange; }

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  int _attackRange = 0;
};

}  // namespace Lumaris
