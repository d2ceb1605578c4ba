// The skill whose top-level towers make every few shots a certain critical hit. It deals its
// bullets' hits itself.
#pragma once

#include <map>

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class SkillSniper final : public BlockSkillControllerBase {
 public:
  /// Whether the shot is the special one: the shot just counted, or else the coming one.
  bool IsTurnToActivateSkill(const BulletData& bullet, bool afterCount) const;

  void PreShootBullet(Ref<EnemyObject> target, const BulletData& bullet) override;
  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;
  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;

  int _activeCount = 0;
  /// Shots fired, by block id.
  std::map<int, int> _attackedCount;
};

}  // namespace Lumaris
