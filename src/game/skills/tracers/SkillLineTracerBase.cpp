/*
 * Launches tracers for towers and keeps both sides' copies under one shared id. On the authority,
 * `Act` works out a tower's damage and `SpawnTracer` leads to `Spawn`, which takes a tracer from
 * the pool, registers it, runs it and tells the peer. The peer enters through
 * `SpawnTracerByMaster` with the id it was given, and sends nothing on. After a return,
 * `UpdateByRejoinData` restores the active towers and `RunRestoredTracer` the tracers under way.
 */
#include "game/skills/tracers/SkillLineTracerBase.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockWrapper.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/buffs/BuffController.h"
#include "game/skills/tracers/LineTracerPool.h"

namespace Lumaris {

void SkillLineTracerBase::ParseSkillInfoData(const Json& info, const Json& delta) {
  _speeds = info.GetIntList("speed", "150", ',');
  _damages = ReadIntList(info, delta, "damage", "100,200,300,400,500,600,700");
  _coolTimes = info.GetFloatList("cool_time", "3", ',');
}

void SkillLineTracerBase::Act(int blockId, int) {
  if (!RelayHelper::HasAuthority() || !IsActivatable(blockId)) return;
  const BlockDataPtr block = Match3::Blocks[GroupId]->GetBlockDataById(blockId);
  // The level's damage times the block's power, so 300 at a power of 2 gives 600; a product too
  // large for an int saturates instead of wrapping.
  const int damage =
      SaturatingMultiply(GetSkillDataByLevel(_damages, block->Level), block->GalaxyPower);
  SpawnTracer(block->Level, damage, Match3::Buffs[GroupId]->GetCriticalBuffAt(block->Index),
              blockId);
}

void SkillLineTracerBase::SpawnTracer(int level, int damage, int criticalRatio, int srcBlockId) {
  Spawn(std::nullopt, level,
        {.SrcBlockId = srcBlockId, .Damage = damage, .CriticalRatio = criticalRatio});
}

void SkillLineTracerBase::SpawnTracerByMaster(int sharedId, int level, int damage,
                                              int criticalRatio, int srcBlockId) {
  Spawn(sharedId, level,
        {.SrcBlockId = srcBlockId, .Damage = damage, .CriticalRatio = criticalRatio});
}

// `launch` is taken by value because the callers pass a temporary, which is gone once this first
// waits.
Task<> SkillLineTracerBase::Spawn(std::optional<int> sharedId, int level, Launch launch) {
  launch.Speed = static_cast<float>(GetSkillDataByLevel(_speeds, level));
  // A tracer without speed would never reach a corner.
  if (launch.Speed <= 0) {
    Log::Error("[BlockSkill] {} has no speed at level {}", SkillType, level);
    co_return;
  }
  // Authority may pass to the other side during this wait, so a launch without a given id is
  // checked again after it.
  const Ref<LineTracerObject> tracer = co_await Match3Pool::LineTracer()->Get(Type);
  if (!tracer) co_return;
  // As an anchor of this side's own (`LineAnchorSkill::Place`).
  if (!sharedId && !RelayHelper::HasAuthority()) co_return Match3Pool::LineTracer()->Push(tracer);

  const ESharedObjectType sharedType = LineTracerExtension::ToSharedObjectType(Type);
  // Registration has to precede the run, as the start position is derived from the group and the
  // shared id.
  if (sharedId) {
    tracer->RegisterSharedObject(sharedType, GroupId, *sharedId);
  } else {
    tracer->RegisterSharedObject(sharedType, GroupId);
  }
  RunTracer(tracer, launch, level);
  // Sent after the run has begun, since only then does the node stand on the road with the
  // position and rotation to report.
  if (!sharedId) SendRemote(*tracer, level, launch);
}

// Speed, damage and critical ratio are looked up anew, as the snapshot's text holds only id, place
// and block. On false the tracer has not been run, and its report time-out goes on.
bool SkillLineTracerBase::RunRestoredTracer(Ref<LineTracerObject> tracer) const {
  const BlockDataPtr block = Match3::Blocks[GroupId]->GetBlockDataById(tracer->SrcBlockId);
  if (!block) return false;
  const auto speed = static_cast<float>(GetSkillDataByLevel(_speeds, block->Level));
  if (speed <= 0) return false;
  // Its hits count only where this side holds the match, and then by the tower as it stands.
  const int damage =
      SaturatingMultiply(GetSkillDataByLevel(_damages, block->Level), block->GalaxyPower);
  RunTracer(tracer,
            {.SrcBlockId = tracer->SrcBlockId,
             .Speed = speed,
             .Damage = damage,
             .CriticalRatio = Match3::Buffs[GroupId]->GetCriticalBuffAt(block->Index)},
            block->Level);
  return true;
}

void SkillLineTracerBase::SendRemote(const LineTracerObject& tracer, int level,
                                     const Launch& launch) const {
  // The speed is not sent: the peer's `Spawn` looks it up by the level.
  const Ref<Node> node = tracer.GetNode();
  RelayWrapper::CreateLineTracer(Type, GroupId, tracer.SharedId, node->Position(), node->Rotation(),
                                 level, launch.Damage, launch.CriticalRatio, launch.SrcBlockId);
}

std::string SkillLineTracerBase::GetRejoinData() const {
  std::string text;
  for (const int blockId : ActiveBlockIds()) {
    const int cell = Match3::Blocks[GroupId]->GetBlockIndexById(blockId);
    // Towers are written by cell, so those at cells 4 and 11 give "4,11,". One no longer on the
    // board has a negative index and is left out.
    if (cell >= 0) text += fmt::format("{},", cell);
  }
  return text;
}

void SkillLineTracerBase::UpdateByRejoinData(const std::string& text) {
  for (const std::string& piece : SplitNonEmpty(text, ',')) {
    // A piece that is no number becomes cell -1, and a cell without a block is skipped.
    const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(ParseInt(piece).value_or(-1));
    if (block) AddActiveDataByRejoinData(block->BlockId, block);
  }
}

}  // namespace Lumaris
