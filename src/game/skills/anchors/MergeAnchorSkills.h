// The skills that throw an anchor for every block of a merge. Their towers start no timers.
#pragma once

#include "game/skills/anchors/LineAnchorSkill.h"

namespace Lumaris {

class MergeAnchorSkill : public LineAnchorSkill {
 public:
  void OnBlockLevelUpgraded(Ref<BlockObject> view, BlockDataPtr data,
                            const std::vector<int>& removedBlockIndexes,
                            ELevelChangeBy by) override;

 protected:
  using LineAnchorSkill::LineAnchorSkill;

 private:
  void StartTimer(const BlockData&) override {}
  void OnThrow(Throw& next) override;
};

class SkillMine final : public MergeAnchorSkill {
 public:
  /// Milliseconds between two mines of a merge.
  static constexpr int MineDelay = 300;

  SkillMine() : MergeAnchorSkill(ELineAnchorType::Mine, MineDelay) {}

  /// The widest reach of a mine's blast, at any level a tower reaches.
  int GreatestRange() const;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetData(int level) const override;
  void StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const override;

  std::vector<int> _ranges;
  std::vector<int> _damages;
};

class SkillTrap final : public MergeAnchorSkill {
 public:
  SkillTrap() : MergeAnchorSkill(ELineAnchorType::Trap) {}

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetData(int level) const override { return GetSkillDataByLevel(_stunDuration, level); }
  void StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const override;

  std::vector<float> _stunDuration;
};

}  // namespace Lumaris
