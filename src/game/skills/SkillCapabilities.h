// What a skill may offer beyond the hooks of its base. Callers ask the board's registry:
//
//   if (auto* skill = Match3::Skills[groupId]->GetCapability<IGaugeBlockControllable>(type)) ...
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "engine/tasks/Task.h"
#include "game/combat/bullets/BulletData.h"
#include "game/match/board/BlockData.h"
#include "game/match/removal/ELevelChangeBy.h"

namespace Velmora {
class Node;
}

namespace Lumaris {

class BlockObject;
class EnemyObject;

class IBlockLevelChangeDetectable {
 public:
  virtual ~IBlockLevelChangeDetectable() = default;
  /// A tower was created or raised.
  virtual void OnBlockLevelUpgraded(Ref<BlockObject> view, BlockDataPtr data,
                                    const std::vector<int>& removedBlockIndexes,
                                    ELevelChangeBy by) = 0;
  /// A tower lost a level or was removed.
  virtual void OnBlockLevelDowngraded(Ref<BlockObject> view, BlockDataPtr data) = 0;
};

class IBlockDamageUpgradable {
 public:
  virtual ~IBlockDamageUpgradable() = default;
  virtual int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) = 0;
};

class IAttackSpeedBuffable {
 public:
  virtual ~IAttackSpeedBuffable() = default;
  /// In percent.
  virtual float GetAttackSpeedBuffAt(int index) const = 0;
};

class IGaugeBlockControllable {
 public:
  virtual ~IGaugeBlockControllable() = default;
  virtual void UpdateGauge(int index, const std::vector<int>& removedIndexes) = 0;
};

class ILineAnchorCreatable {
 public:
  virtual ~ILineAnchorCreatable() = default;
  virtual void CreateAnchor(int level, float data, int criticalRatio, Vec3 src, Vec3 dst,
                            int srcBlockId) = 0;
  /// The peer's copy of an anchor that the master has placed.
  virtual void CreateAnchorByMaster(int sharedId, int level, float data, int criticalRatio,
                                    Vec3 src, Vec3 dst, int srcBlockId) = 0;
};

class IBulletMultiShootable {
 public:
  virtual ~IBulletMultiShootable() = default;
  virtual int GetCount(int level) const = 0;
  /// The most that one shot fires at any level.
  virtual int GetMostCount() const = 0;
  /// Seconds between the bullets of one shot.
  virtual float GetDelay(int level) const = 0;
};

class ISpecialBulletSpawnable {
 public:
  virtual ~ISpecialBulletSpawnable() = default;
  /// The view that flies in place of the plain sprite; may be empty.
  virtual Task<Ref<Node>> DisplaySpecialBulletObject() = 0;
  virtual int GetSpecialBulletSpeed() const = 0;
  virtual void OnPreMove(Ref<Node> view) = 0;
  /// The skill takes the view back: the bullet is about to be reused.
  virtual void OnPostMove(Ref<Node> view) = 0;
};

class IBlockRangeAttackable {
 public:
  virtual ~IBlockRangeAttackable() = default;
  virtual int GetAttackRange() const = 0;
};

}  // namespace Lumaris
