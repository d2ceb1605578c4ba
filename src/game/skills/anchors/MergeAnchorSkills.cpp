/*
 * Throws mines and traps when towers merge instead of at intervals. A level upgrade starts a
 * series in the base class, as long as MergeCount says. Before each throw OnThrow brings the
 * source and the level up to date, and StartAnchor then hands the values to the mine or the trap.
 */
#include "game/skills/anchors/MergeAnchorSkills.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/board/BlockObject.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void MergeAnchorSkill::OnBlockLevelUpgraded(Ref<BlockObject>, BlockDataPtr data,
                                            const std::vector<int>& removedBlockIndexes,
                                            ELevelChangeBy) {
  CreateAnchors(data->BlockId, data->Level, MergeCount(*data, removedBlockIndexes));
}

void MergeAnchorSkill::OnThrow(Throw& next) {
  // The tower usually falls meanwhile. Once it is gone, the rest leave from where it last stood.
  const auto blocks = Match3::Blocks[GroupId];
  const Ref<BlockObject> view = blocks->GetBlockObjectById(next.SrcBlockId);
  const BlockDataPtr block = blocks->GetBlockDataById(next.SrcBlockId);
  if (!view || !block) return;
  next.Src = view->GetNode()->LocalPosition();
  // Only the level and the source are renewed. Data stays as read at the start of the series, so a
  // mine's range follows this level and its damage the level of the merge.
  next.Level = block->Level;
}

void SkillMine::ParseSkillInfoData(const Json& info, const Json& delta) {
  _ranges = info.GetIntList("range", "250", ',');
  _damages = ReadIntList(info, delta, "damage", "175,225,275,325,375,425,475");
}

int SkillMine::GreatestRange() const {
  // Uses the same lookup as StartAnchor, so it covers the range of a mine at each level up to
  // MaxBlockLevel.
  int greatest = 0;
  for (int level = 1; level <= Match3Config::MaxBlockLevel; ++level)
    greatest = std::max(greatest, GetSkillDataByLevel(_ranges, level));
  return greatest;
}

float SkillMine::GetData(int level) const {
  return static_cast<float>(GetSkillDataByLevel(_damages, level));
}

void SkillMine::StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const {
  anchor.As<LineAnchorMine>()->Create(values.SrcBlockId, values.Src, values.Dst,
                                      TruncateToInt(values.Data), values.CriticalRatio,
                                      GetSkillDataByLevel(_ranges, values.Level));
}

void SkillTrap::ParseSkillInfoData(const Json& info, const Json& delta) {
  _stunDuration = ReadFloatList(info, delta, "stun_duration", "2,2.5,3,3.5,4,4.5,5");
}

void SkillTrap::StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const {
  // Data is a stun time here and goes on as a float: 2.5 stays 2.5, where a mine's damage is
  // truncated.
  anchor.As<LineAnchorTrap>()->Create(values.SrcBlockId, values.Src, values.Dst, values.Data);
}

}  // namespace Lumaris
