/*
 * Reads the settings of the poison, rock, potion and shield skills, and answers the base class's
 * lookups by level. Each ParseSkillInfoData fills the lists that the other methods read, so it has
 * to run before the first throw. Potion and shield also depend on the game mode, both in the data
 * they throw and in their tower text.
 */
#include "game/skills/anchors/TimedAnchorSkills.h"

#include "game/combat/anchors/RoadAnchors.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockData.h"

namespace Lumaris {
namespace {

constexpr const char* DefaultDamage = "100,225,350,475,600,725,850";
constexpr const char* DefaultDuration = "3,3.5,4,4.5,5,5.5,6";

// Decides only what the tower text shows; the data thrown goes by IsPvpMode instead.
bool ShowsCoOpValues() { return Match3Config::IsCoOpMode() || Match3Config::IsSoloEvent(); }

}  // namespace

void SkillPoison::ParseSkillInfoData(const Json& info, const Json& delta) {
  _damage = ReadIntList(info, delta, "damage", DefaultDamage);
  _durations = info.GetFloatList("duration", DefaultDuration, ',');
  // A single number, stored as a list of one because _coolTimes holds a list.
  _coolTimes = {info.GetFloat("cool_time", 4)};
}

float SkillPoison::GetData(int level) const {
  return static_cast<float>(GetSkillDataByLevel(_damage, level));
}

void SkillRock::ParseSkillInfoData(const Json& info, const Json& delta) {
  _coolTimes = info.GetFloatList("cool_time", "5", ',');
  _durations = ReadFloatList(info, delta, "duration", "2,2.5,3,3.5,4,4.5,5");
}

void SkillRock::StartAnchor(Ref<LineAnchorObject> anchor, const Throw& values) const {
  // Data and critical ratio are not passed on; the duration is all that the level decides.
  anchor.As<LineAnchorRock>()->Create(values.SrcBlockId, values.Src, values.Dst,
                                      GetSkillDataByLevel(_durations, values.Level));
}

void SkillPotion::ParseSkillInfoData(const Json& info, const Json& delta) {
  _pvpDamage = ReadIntList(info, delta, "pvp", DefaultDamage);
  _coopDamage = ReadIntList(info, delta, "coop", DefaultDamage);
  _durations = ReadFloatList(info, delta, "duration", DefaultDuration);
  _coolTimes = {info.GetFloat("cool_time", 4)};
}

float SkillPotion::GetData(int level) const {
  // Every mode other than PvP takes the co-op list, a solo event outside PvP included.
  return static_cast<float>(
      GetSkillDataByLevel(Match3Config::IsPvpMode() ? _pvpDamage : _coopDamage, level));
}

std::string SkillPotion::GetTowerInfo(const BlockData& block) const {
  // The text gets three values in any mode: indexes 1, 2 and 3 for co-op or a solo event,
  // otherwise 0, 2 and 3.
  return FillTowerInfo(block, GetTowerInfoModeSuffix(),
                       {GetTowerInfoValue(ShowsCoOpValues() ? 1 : 0, block.Level),
                        GetTowerInfoValue(2, block.Level), GetTowerInfoValue(3, block.Level)});
}

void SkillShield::ParseSkillInfoData(const Json& info, const Json& delta) {
  _coopAdditionalDamage = ReadIntList(info, delta, "coop_additional_damage", "4,5,6,7,8,9,10");
  _durations = ReadFloatList(info, delta, "duration", "6");
  _coolTimes = {info.GetFloat("cool_time", 3)};
}

float SkillShield::GetData(int level) const {
  // This makes GreatestData 0 in PvP as well, so the data of an announced shield is clamped to 0
  // there.
  if (Match3Config::IsPvpMode()) return 0;
  return static_cast<float>(GetSkillDataByLevel(_coopAdditionalDamage, level));
}

std::string SkillShield::GetTowerInfo(const BlockData& block) const {
  std::vector values{GetTowerInfoValue(0, block.Level, block.GalaxyPower),
                     GetTowerInfoValue(1, block.Level), GetTowerInfoValue(2, block.Level)};
  // Co-op and solo events add a fourth value; the other modes fill the text with three.
  if (ShowsCoOpValues()) values.push_back(GetTowerInfoValue(3, block.Level));
  return FillTowerInfo(block, GetTowerInfoModeSuffix(), values);
}

}  // namespace Lumaris
