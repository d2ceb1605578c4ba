// The skill whose hits may send an enemy back to the start of its road; a boss, only once. Each
// client rolls for itself, and tells the other.
#pragma once

#include <set>

#include "game/combat/enemies/PushBackClaims.h"
#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class SkillWormhole final : public BlockSkillControllerBase {
 public:
  void AddExcludeTarget(int enemyId) { _excludeTargets.insert(enemyId); }

  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;
  /// The other client's word that its copy of a strike sent `target` back; taken only for a
  /// strike of a wormhole tower here.
  void OnOthersWord(Ref<EnemyObject> target);
  void Clear() override { _excludeTargets.clear(); }

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void SendBackAsTold(Ref<EnemyObject> target);

  /// A wormhole sends back once, all the way.
  static constexpr PushBackClaims::Push OneSending{1, 1};

  std::vector<int> _ratios;
  std::set<int> _excludeTargets;
};

}  // namespace Lumaris
