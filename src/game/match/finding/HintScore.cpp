/*
 * Rates hints in two steps. GetDamageScore collects the moving block and the others of its match
 * from the live board and hands them to the virtual Score, whose formula depends on the class.
 * Once all hints have their DamageScore, SetMatchScore fills in the MatchScore by which moves are
 * ranked; the base version needs the whole list for this, because it looks for the highest damage
 * first.
 */
#include "game/match/finding/HintScore.h"

#include <algorithm>

#include "base/Numbers.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/data/statics/Statics.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockWrapper.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {
namespace {

constexpr int HighTowerLevel = 5;
/// What the most damaging move is worth in the first phase, and how much more in each later one.
constexpr int BestDamageScorePerPhase = 10;

int NextLevel(int level) { return std::min(level + 1, Match3Config::MaxBlockLevel); }

}  // namespace

int HintScoreBase::GetDamageScore(int groupId, const BlockRemovalData& data, int srcIndex,
                                  int dstIndex) const {
  const auto blocks = Match3::Blocks[groupId];
  const BlockDataPtr moving = blocks->DataAt(srcIndex);
  if (!moving || moving->SkillType == EBlockSkillType::None || data.Indexes.empty()) return 0;

  const auto row = Statics::Instance()->GetBlockSkillType(moving->SkillType);
  Move move{
      .groupId = groupId,
      .skill = moving->SkillType,
      .rareness = row ? static_cast<int>(row->Rareness) : 0,
      .cellCount = static_cast<int>(data.Indexes.size()),
  };
  for (const int cell : data.Indexes) {
    // The swap has not been made on the live board, so `dstIndex` still holds the other block
    // there and the moving one takes its place.
    const BlockDataPtr block = cell == dstIndex ? moving : blocks->DataAt(cell);
    // A cell without a block adds no level or power but still counts in `cellCount`.
    if (!block) continue;
    move.blocks.push_back(block);
    move.highestLevel = std::max(move.highestLevel, block->Level);
  }
  return Score(move);
}

int HintScoreBase::Score(const Move& move) const {
  return move.cellCount * MatchCountScoreLevel + move.rareness * TowerLevelScoreLevel;
}

void HintScoreBase::SetMatchScore(std::vector<HintInfo>& hints) const {
  int highest = 0;
  for (const HintInfo& hint : hints) highest = std::max(highest, hint.DamageScore);
  // Phase index 0 gives a weight of 10, index 2 one of 30.
  const int weight = (WaveSystem::Instance()->PhaseIndex() + 1) * BestDamageScorePerPhase;
  for (HintInfo& hint : hints) {
    hint.MatchScore = hint.GalaxyScore + (highest > 0 ? hint.DamageScore / highest * weight : 0);
  }
}

int HintScoreCalcLv2::Score(const Move& move) const {
  const auto skills = Match3::Skills[move.groupId];
  const auto damagePerSecond = [&](int level, int galaxyPower) {
    return static_cast<double>(galaxyPower) * skills->GetDefaultAttackDamage(move.skill, level) /
           skills->GetAttackSpeed(move.skill, level);
  };
  double before = 0;
  int highestPower = 1;
  for (const BlockDataPtr& block : move.blocks) {
    highestPower = std::max(highestPower, block->GalaxyPower);
    if (block->IsTower()) before += damagePerSecond(block->Level, block->GalaxyPower);
  }
  // The match is rated as one tower, a level above the highest block and with the greatest power
  // among them. If towers of 30 and 20 damage a second become one of 80, the gain is 30; it is
  // negative when the old ones did more.
  const double after = damagePerSecond(NextLevel(move.highestLevel), highestPower);
  return SaturatingAdd(RoundToInt(after - before), move.rareness * TowerLevelScoreLevel);
}

int HintScoreCalcLv3::Score(const Move& move) const {
  const auto isHigh = [](const BlockDataPtr& block) { return block->Level >= HighTowerLevel; };
  // Ranks below the 0 of a move that gains nothing, yet FindBest can still return it when the list
  // holds nothing better.
  if (std::ranges::count_if(move.blocks, isHigh) >= 2) return -1;
  const bool gainsNothing = move.highestLevel == Match3Config::MaxBlockLevel &&
                            move.cellCount == 3 && move.skill != EBlockSkillType::Infinity;
  if (gainsNothing) return 0;
  // While the next level is below the maximum, highest level 3, four cells and rareness 2 give 4 *
  // 10 + 4 * 100 + 2 = 442, so one more cell weighs as much as ten levels.
  return NextLevel(move.highestLevel) * TowerLevelScoreLevel +
         move.cellCount * MatchCountScoreLevel + move.rareness;
}

void HintScoreCalcLv3::SetMatchScore(std::vector<HintInfo>& hints) const {
  for (HintInfo& hint : hints) hint.MatchScore = hint.DamageScore;
}

}  // namespace Lumaris
