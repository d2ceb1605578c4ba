/*
 * Answers two kinds of question about a row. Card counts and prices are picked by rareness from a
 * list of four; an enemy's cell and speed are picked by the mode that Match3Config reports at the
 * time of the call.
 */
#include "game/data/records/RuleRecords.h"

#include "base/Text.h"
#include "game/match/Match3Config.h"

namespace Velmora {
namespace {

using Lumaris::EBlockSkillRareness;
using Lumaris::Match3Config;

constexpr int DefaultEnemySpeed = 100;

/// Picks from values listed from Normal to Legend.
int ByRareness(EBlockSkillRareness rareness, const std::array<int, 4>& values) {
  if (rareness < EBlockSkillRareness::Normal || rareness > EBlockSkillRareness::Legend) {
    throw std::out_of_range(Format("pRareness is out of range: {0}", ToInt(rareness)));
  }
  // Ranks count from 1 and the array from 0, so the third rank, Hero, reads values[2].
  return values[ToInt(rareness) - 1];
}

}  // namespace

int StaticBlockLv::GetDeckCountByRareness(EBlockSkillRareness rareness) const {
  return ByRareness(rareness, {Normal, Rare, Hero, Legend});
}

int StaticBlockLv::GetPriceToUpgradeDeckByClass(EBlockSkillRareness rareness) const {
  return ByRareness(rareness, {Price, Price, Price, LegendPrice});
}

const std::string& StaticEnemy::GetSkillInfoByGameType() const {
  return CurrentModeCellAndSpeed().first;
}

int StaticEnemy::GetSpeed() const {
  const auto [cell, speed] = CurrentModeCellAndSpeed();
  // Zero means not parsed yet. `speed` refers to a mutable member, so the result is kept in the
  // row even from this const method.
  if (speed == 0) speed = ParseSpeedData(cell);
  return speed;
}

int StaticEnemy::ParseSpeedData(std::string_view modeCell) {
  return Json::Parse(modeCell).GetInt("speed", DefaultEnemySpeed);
}

// Cell and cache travel together so that one mode's speed is not stored under another's.
std::pair<const std::string&, int&> StaticEnemy::CurrentModeCellAndSpeed() const {
  if (Match3Config::IsCoOpMode()) return {Coop, _speedCoop};
  if (Match3Config::IsSingleSupportTower()) return {SingleSupport, _speedSingleSupport};
  if (Match3Config::IsSingleChallengeMode()) return {SingleChallenge, _speedSingleChallenge};
  return {Pvp, _speedPvp};
}

}  // namespace Velmora
