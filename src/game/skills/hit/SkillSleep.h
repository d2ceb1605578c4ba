// The skill whose hits may put an enemy to sleep until it is next hurt. The authority rolls.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class SkillSleep final : public BlockSkillControllerBase {
 public:
  void OnSendSleepData(int enemyId);

  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;
  std::string GetRejoinData() const override;
  void UpdateByRejoinData(const std::string& text) override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  /// `isRolled` for this side's own roll, which it tells of; else it follows the master's word
  /// or a return's snapshot.
  Task<> Sleep(Ref<EnemyObject> enemy, bool isRolled);

  std::vector<int> _ratios;
};

}  // namespace Lumaris
