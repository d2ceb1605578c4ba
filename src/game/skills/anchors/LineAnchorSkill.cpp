/*
 * Throws anchors onto a road and keeps both sides of a match in step. On the side with authority,
 * Act starts a series in CreateAnchors, which picks a target for each throw and passes it on to
 * Place. Place takes an anchor from the pool, registers it under a new shared id, announces it and
 * starts it. CreateAnchorByMaster joins the same path with an id already given, and so announces
 * nothing.
 */
#include "game/skills/anchors/LineAnchorSkill.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/anchors/TimedAnchor.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/board/BlockObject.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/buffs/BuffController.h"

namespace Lumaris {

void LineAnchorSkill::Act(int blockId, int level) {
  if (!IsActivatable(blockId)) return;
  // The series is not awaited, so Act can return while throws are still to come.
  CreateAnchors(blockId, level, Match3::Blocks[GroupId]->GetBlockGalaxyPowerById(blockId));
}

Task<> LineAnchorSkill::CreateAnchors(int blockId, int level, int count) {
  const auto blocks = Match3::Blocks[GroupId];
  const Ref<BlockObject> view = blocks->GetBlockObjectById(blockId);
  if (!view || !RelayHelper::HasAuthority()) co_return;

  // Level, data, critical ratio and source are read once for the whole series; after that only
  // OnThrow can change them.
  Throw next{.Level = level,
             .Data = GetData(level),
             .CriticalRatio = GetCriticalRatio(blocks->GetBlockIndexById(blockId)),
             .Src = view->GetNode()->LocalPosition(),
             .SrcBlockId = blockId};
  for (int i = 0; i < count; ++i) {
    next.Dst = {LineUtil::GetRandomPositionOnEnemyRoad(GetTargetGroupId(), true), 0};
    OnThrow(next);
    CreateAnchor(next.Level, next.Data, next.CriticalRatio, next.Src, next.Dst, blockId);
    // A true result ends the series early, so a count of 3 can give fewer than 3 anchors.
    if (co_await RelayHelper::DecidersGap(GroupId, _gapMs)) co_return;
  }
}

void LineAnchorSkill::CreateAnchor(int level, float data, int criticalRatio, Vec3 src, Vec3 dst,
                                   int srcBlockId) {
  Place(std::nullopt, {level, data, criticalRatio, src, dst, srcBlockId});
}

void LineAnchorSkill::CreateAnchorByMaster(int sharedId, int level, float data, int criticalRatio,
                                           Vec3 src, Vec3 dst, int srcBlockId) {
  // The master's word, taken within what the tower of its deck throws at any level.
  Place(sharedId,
        {level, std::clamp(data, 0.f, GreatestData()), criticalRatio, src, dst, srcBlockId});
}

float LineAnchorSkill::GreatestData() const {
  // Starting from 0 keeps the result from going negative, which the clamp in CreateAnchorByMaster
  // needs for a valid range. A kind that leaves GetData at 0 gets 0 here, and its announced data
  // becomes 0 too.
  float greatest = 0;
  for (int level = 1; level <= Match3Config::MaxBlockLevel; ++level)
    greatest = std::max(greatest, GetData(level));
  return greatest;
}

Task<> LineAnchorSkill::Place(std::optional<int> sharedId, Throw values) {
  const Ref<LineAnchorObject> anchor = co_await Match3Pool::LineAnchor()->Get(_type);
  if (!anchor) co_return;
  // One of this side's own is fetched from an empty pool in the next frame, which may see the
  // role pass; then it is the new master's to throw, or not.
  if (!sharedId && !RelayHelper::HasAuthority()) co_return Match3Pool::LineAnchor()->Push(anchor);

  const ESharedObjectType sharedType = LineAnchorTypeExtension::ToSharedObjectType(_type);
  if (sharedId) {
    anchor->RegisterSharedObject(sharedType, GetTargetGroupId(), *sharedId);
  } else {
    anchor->RegisterSharedObject(sharedType, GetTargetGroupId());
    // Sent after the registration, which is what gives the anchor the shared id passed here.
    RelayWrapper::CreateAnchor(_type, anchor->SharedId, GroupId, values.Level, values.Data,
                               values.CriticalRatio, values.Src, values.Dst, values.SrcBlockId);
  }
  StartAnchor(anchor, values);
}

void LineAnchorSkill::StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const {
  // The anchor must be a DamagingAnchor, so a kind with another class of anchor has to override
  // this.
  anchor.As<DamagingAnchor>()->Create(values.SrcBlockId, values.Src, values.Dst,
                                      TruncateToInt(values.Data), values.CriticalRatio,
                                      GetSkillDataByLevel(_durations, values.Level));
}

int LineAnchorSkill::GetCriticalRatio(int cell) const {
  return Match3::Buffs[GroupId]->GetCriticalBuffAt(cell);
}

int LineAnchorSkill::GetTargetGroupId() const {
  // The road position and the registration both use this id, while blocks, buffs and the relay
  // message keep GroupId.
  if (!LineAnchorTypeExtension::IsCrossingAnchor(_type)) return GroupId;
  return LineAnchorObject::GetTargetGroupIdByCrossingAnchor(GroupId);
}

}  // namespace Lumaris
