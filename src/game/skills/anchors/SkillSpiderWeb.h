// The skill that lays webs on the road.
#pragma once

#include "game/skills/anchors/LineAnchorSkill.h"

namespace Lumaris {

class LineAnchorSpiderWeb;

class SkillSpiderWeb final : public LineAnchorSkill {
 public:
  SkillSpiderWeb() : LineAnchorSkill(ELineAnchorType::SpiderWeb) {}

  /// In percent, of the first web that holds the enemy.
  int GetSpeedDecrement(int enemyId) const;
  // Called by the webs themselves, so that one restored after a rejoin is listed too.
  void Add(Ref<LineAnchorSpiderWeb> web);
  void Remove(Ref<LineAnchorSpiderWeb> web);

  void Clear() override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void Act(int blockId, int level) override;
  int GetCriticalRatio(int) const override { return 0; }
  void OnThrow(Throw& next) override;
  void StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const override;

  std::vector<Ref<LineAnchorSpiderWeb>> _activeSpiderWebs;
  std::vector<int> _speedDecrements;
};

}  // namespace Lumaris
