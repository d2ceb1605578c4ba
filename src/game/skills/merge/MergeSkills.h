// The skills that act at the moment when one of their towers is made or raised. Both clients play
// the merges of both boards.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {

class MergeSkill : public BlockSkillControllerBase, public IBlockLevelChangeDetectable {
 public:
  void OnBlockLevelUpgraded(Ref<BlockObject> view, BlockDataPtr data,
                            const std::vector<int>& removedBlockIndexes, ELevelChangeBy by) final {
    OnMerged({view, *data, removedBlockIndexes, by});
  }
  void OnBlockLevelDowngraded(Ref<BlockObject>, BlockDataPtr) final {}

 protected:
  struct Merge {
    Ref<BlockObject> View;
    /// As it is right after the merge.
    BlockData Tower;
    std::vector<int> RemovedIndexes;
    ELevelChangeBy By;
  };

 private:
  virtual Task<> OnMerged(Merge merge) = 0;
};

/// Drops a meteor on the front enemy.
class SkillMeteo final : public MergeSkill {
 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> OnMerged(Merge merge) override;
  void DisplayMeteo(int groupId, Vec2 position) const;

  std::vector<int> _ranges;
  std::vector<int> _damages;
  /// Of a boss's full hit points, on top of the damage.
  int _bossPercentDamage = 0;
};

/// Pays coins for each block of the merge.
class SkillGold final : public MergeSkill {
 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> OnMerged(Merge merge) override;

  std::vector<int> _golds;
};

/// Raises the four neighbours, which do not bless in turn.
class SkillBless final : public MergeSkill {
 private:
  Task<> OnMerged(Merge merge) override;
};

/// Kills the enemy with the most hit points, or takes a share of a boss's.
class SkillPredator final : public MergeSkill {
 public:
  void Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> OnMerged(Merge merge) override;
  Task<> Strike(int srcBlockId);
  /// Plays the effect once out of sight, so that the first strike does not stutter.
  Task<> WarmUp();

  int _bossDamagePercent = 0;
};

/// Fires one bullet at every enemy.
class SkillShotgun final : public MergeSkill {
 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> OnMerged(Merge merge) override;

  std::vector<int> _shotgunDamage;
};

}  // namespace Lumaris
