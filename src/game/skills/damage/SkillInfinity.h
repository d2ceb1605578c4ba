// The skill whose towers grow with the chain of merges that built them, even past the top level.
#pragma once

#include "game/skills/SkillCapabilities.h"
#include "game/skills/UpdatableBlockSkillBase.h"

namespace Lumaris {

class SkillInfinity final : public UpdatableBlockSkillBase<int>,
                            public IBlockLevelChangeDetectable,
                            public IBlockDamageUpgradable {
 public:
  int GetMatchCount(int blockId) const { return GetActiveData(blockId); }

  void OnBlockLevelUpgraded(Ref<BlockObject> view, BlockDataPtr data,
                            const std::vector<int>& removedBlockIndexes,
                            ELevelChangeBy by) override;
  void OnBlockLevelDowngraded(Ref<BlockObject> view, BlockDataPtr data) override;
  int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) override;
  std::string GetTowerInfo(const BlockData& block) const override;
  /// "<block>-<count>," for each tower.
  std::string GetRejoinData() const override;
  void UpdateByRejoinData(const std::string& text) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  int GetChainDamage(const BlockData& tower, int blockId) const;

  std::vector<int> _damageIncrements;
};

}  // namespace Lumaris
