// The skill that lays walls of fire on the road, and burns whoever walks through them.
#pragma once

#include <map>

#include "engine/tasks/Task.h"
#include "game/skills/Burns.h"
#include "game/skills/anchors/LineAnchorSkill.h"

namespace Lumaris {

class SkillFireWall final : public LineAnchorSkill {
 public:
  SkillFireWall() : LineAnchorSkill(ELineAnchorType::FireWall) {}

  Task<> OnEnemyEntered(int wallId, Ref<EnemyObject> enemy, int damage, int criticalRatio);
  void OnEnemyLeft(int wallId, Ref<EnemyObject> enemy);
  void OnFireWallRemoved(int wallId);

  void Update() override;
  void Clear() override;

 private:
  struct LineAnchorInfo {
    int Id = 0;
    int Damage = 0;
  };
  struct TargetOnWall {
    Lease<EnemyObject> Target;
    /// In the order of entering.
    std::vector<LineAnchorInfo> Walls;
  };

  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetData(int level) const override;
  void UpdateFireWall();
  /// The burn moves to the wall if that is stronger than its own.
  static bool TakeIfStronger(Burn& burn, LineAnchorInfo wall);
  /// An enemy can stand on one wall twice, when the wall saw it enter twice.
  static void RemoveFirst(std::vector<LineAnchorInfo>& walls, int wallId);

  float _dotDamageDuration = 0;
  std::vector<int> _damage;
  /// By enemy id.
  std::map<int, TargetOnWall> _targetsOnWall;
  Burns _burns;
};

}  // namespace Lumaris
