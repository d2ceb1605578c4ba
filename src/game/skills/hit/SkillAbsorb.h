// The skill whose towers grow stronger by what they take from enemies. A tower's owner rolls for
// it, and tells the other client. Its damage already holds the galaxy power.
#pragma once

#include "base/OrderedMap.h"
#include "engine/tasks/Task.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {

class SkillAbsorb final : public BlockSkillControllerBase,
                          public IBlockLevelChangeDetectable,
                          public IBlockDamageUpgradable {
 public:
  /// `count` is the tower's whole count under `key`. Taken only of the other's towers, as one more
  /// than the count held, and only for a strike of that tower here.
  void OnSendAbsorbData(int enemyId, int srcBlockId, int key, int count);
  int GetPlusDamage(int blockId, int increment) const;

  void PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) override;
  int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) override;
  void OnBlockLevelUpgraded(Ref<BlockObject> view, BlockDataPtr data,
                            const std::vector<int>& removedBlockIndexes,
                            ELevelChangeBy by) override;
  void OnBlockLevelDowngraded(Ref<BlockObject> view, BlockDataPtr data) override;
  void Clear() override {
    _absorbData.Clear();
    _strikesToClaim.Clear();
  }
  std::string GetTowerInfo(const BlockData& block) const override;
  /// "<block>-<key>:<count>&<key>:<count>&," for each tower.
  std::string GetRejoinData() const override;
  void UpdateByRejoinData(const std::string& text) override;

 private:
  /// How often a tower has absorbed, by the galaxy power that it had then.
  using Counts = OrderedMap<int, int>;

  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  bool IsDecidedHere() const;
  Task<> DisplayAbsorbEffect(Vec2 src, int blockId);

  std::vector<int> _damageIncrements;
  std::vector<float> _ratios;
  /// By block id.
  OrderedMap<int, Counts> _absorbData;
  /// Of the other's towers, by block id: their strikes here less their absorbs taken. One absorb
  /// may come before its strike, and a few strikes are kept for absorbs still on their way.
  OrderedMap<int, int> _strikesToClaim;
  static constexpr int MaxStrikesAhead = 1;
  static constexpr int MaxStrikesKept = 4;
};

}  // namespace Lumaris
