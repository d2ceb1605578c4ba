/*
 * Throws webs at intervals and answers how much an enemy caught in one is slowed. The base class
 * runs the throws, and StartAnchor looks up slowdown and duration by level. Add and Remove keep
 * the list of active webs that GetSpeedDecrement searches.
 */
#include "game/skills/anchors/SkillSpiderWeb.h"

#include "game/combat/anchors/RoadAnchors.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"

namespace Lumaris {

void SkillSpiderWeb::ParseSkillInfoData(const Json& info, const Json& delta) {
  _coolTimes = info.GetFloatList("cool_time", "4", ',');
  _speedDecrements = ReadIntList(info, delta, "speed_decrement", "30,35,40,45,50,55,60");
  _durations = info.GetFloatList("duration", "1.5,2,2.5,3,3.5,4,4.5", ',');
}

void SkillSpiderWeb::Clear() {
  LineAnchorSkill::Clear();
  _advancedTime = 0;
  _activeSpiderWebs.clear();
}

void SkillSpiderWeb::Act(int blockId, int level) {
  // A sliding tower has no position, and loses its turn.
  if (Match3::Blocks[GroupId]->GetBlockPositionById(blockId) == Vec3(0)) return;
  LineAnchorSkill::Act(blockId, level);
}

void SkillSpiderWeb::OnThrow(Throw&) { PlayBoardSfx(GroupId, "sfx_hit_type_web"); }

void SkillSpiderWeb::StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const {
  // The slowdown comes from the level, because GetData is not overridden and values.Data is 0 for
  // a web.
  anchor.As<LineAnchorSpiderWeb>()->Create(values.SrcBlockId, values.Src, values.Dst,
                                           GetSkillDataByLevel(_speedDecrements, values.Level),
                                           GetSkillDataByLevel(_durations, values.Level));
}

int SkillSpiderWeb::GetSpeedDecrement(int enemyId) const {
  // Webs do not add up: an enemy held by a web of 30 and a later one of 45 gets 30.
  for (const Ref<LineAnchorSpiderWeb>& web : _activeSpiderWebs) {
    if (web && web->HasEnemy(enemyId)) return web->SpeedDecrement();
  }
  return 0;
}

void SkillSpiderWeb::Add(Ref<LineAnchorSpiderWeb> web) {
  // Keeps each web listed once. One that is added again moves to the end, behind the others in
  // GetSpeedDecrement.
  Remove(web);
  _activeSpiderWebs.push_back(std::move(web));
}

void SkillSpiderWeb::Remove(Ref<LineAnchorSpiderWeb> web) { std::erase(_activeSpiderWebs, web); }

}  // namespace Lumaris
