/*
 * Reads the settings of the plain shots, and rolls by level for whether a double tower fires two
 * bullets or one.
 */
#include "game/skills/shots/PlainShotSkills.h"

#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillDouble::ParseSkillInfoData(const Json& info, const Json& delta) {
  _ratios = ReadIntList(info, delta, "ratio", "3,5,7,9,11,13,15");
}

int SkillDouble::GetCount(int level) const {
  // A ratio of 15 gives two bullets in about 15 of 100 shots.
  return RollPercent(GetSkillDataByLevel(_ratios, level)) ? BulletCount : 1;
}

void SkillCrossbow::ParseSkillInfoData(const Json& info, const Json&) {
  _attackRange = info.GetInt("range", 20);
}

}  // namespace Lumaris
