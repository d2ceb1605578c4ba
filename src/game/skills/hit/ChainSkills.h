// The skills that carry a hit on to the enemies behind its target. They deal all of it themselves.
#pragma once

#include "engine/tasks/Task.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class ChainSkill : public BlockSkillControllerBase {
 public:
  void Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) override;
  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;

 protected:
  explicit ChainSkill(EEffectType bolt) : _bolt(bolt) {}

  /// The chain's length, by level.
  std::vector<int> _chainCount;

 private:
  /// The target is link 0.
  virtual void StrikeLink(Ref<EnemyObject> enemy, int link, const BulletData& bullet) const = 0;
  virtual Task<> PlaySound() = 0;

  EEffectType _bolt;
};

/// Reaches further with each level, at full strength.
class SkillLightning final : public ChainSkill {
 public:
  SkillLightning() : ChainSkill(EEffectType::SkillLightningBolt) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void StrikeLink(Ref<EnemyObject> enemy, int link, const BulletData& bullet) const override;
  Task<> PlaySound() override;
};

/// Always reaches as far, and weakens from link to link.
class SkillElectric final : public ChainSkill {
 public:
  SkillElectric() : ChainSkill(EEffectType::SkillElectricBolt) {}

  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void StrikeLink(Ref<EnemyObject> enemy, int link, const BulletData& bullet) const override;
  Task<> PlaySound() override;
  int GetLinkDamage(int damage, int link) const;

  /// By link; the last serves all further ones.
  std::vector<int> _damagePercents;
};

}  // namespace Lumaris
