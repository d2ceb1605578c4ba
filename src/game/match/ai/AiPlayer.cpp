/*
 * Decides what the computer opponent does with one turn on board 1. Each PlayRoutine is called by
 * AISystem's loop once the board is stable and can pay for a move, and ends in a swap, a shuffle
 * or nothing. The levels share the free shuffle for a board without moves and the merge of a tower
 * into a galaxy power block, which goes before the hinted swap. They differ in how they pick the
 * hint and in when they pay for a shuffle or let a turn pass.
 */
#include "game/match/ai/AiPlayer.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/tasks/Wait.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/ai/AISystem.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/HintScore.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/presentation/hud/Match3ShuffleUi.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/skills/BlockSkillControllerBase.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr int Board = Match3Config::RemoteUserGroupId;
constexpr int CasualHintCount = 5;
constexpr float MergePauseSeconds = 0.2f;
constexpr float ShufflePauseSeconds = 0.5f;
constexpr int TutorialFreeLevelSum = 3;

constexpr int PoorDamageScore = 320;
// A shuffle pays only with more towers than the first and fewer than the second.
constexpr int TowerCountTriggerShuffleForAiLevel2Min = 5;
constexpr int TowerCountTriggerShuffleForAiLevel2Max = 15;
constexpr int CrowdAttackerTriggerCountForAiLevel2 = 5;
constexpr int MaxSkippedTurns = 3;

void PlayHint(const HintInfo& hint) {
  Match3SwapManager::Swap(Board, hint.SrcIndex, hint.DstIndex);
}

// AISystem's loop has only checked the price of a move; a shuffle has its own price, so it is
// tested here.
bool CanAffordShuffle() {
  return Match3::Points[Board]->Point >= Match3::Points[Board]->ShufflePrice;
}

bool IsWorthShuffling(const HintInfo& best) {
  if (best.DamageScore >= PoorDamageScore || !CanAffordShuffle()) return false;
  int towers = 0;
  Match3::Blocks[Board]->Data->ForEach([&](BlockDataPtr block) { towers += block->IsTower(); });
  // Both bounds are exclusive: 6 to 14 towers qualify, 5 and 15 do not.
  return towers > TowerCountTriggerShuffleForAiLevel2Min &&
         towers < TowerCountTriggerShuffleForAiLevel2Max;
}

}  // namespace

Task<> AiPlayerBase::ShuffleByNoMatchable() {
  const Completion<> shuffled;
  // The task ends when the shuffler calls back, whether or not it found blocks to shuffle, as the
  // flag it passes is ignored.
  Match3::BlockShufflers[Board]->Shuffle(nullptr, [shuffled](bool) { shuffled.Set(); });
  return shuffled.GetTask();
}

Task<> AiPlayerBase::UseShuffleItem() {
  Match3::Ui()->ShuffleUi(Board)->Shuffle();
  // A fixed pause, not the end of the shuffle; AISystem's loop waits for the stable board before
  // the next turn.
  co_await WaitSeconds(ShufflePauseSeconds);
}

// True means that the turn is used up, and the caller must not swap again.
Task<bool> AiPlayerBase::MergeGalaxyPower() {
  const auto [towerIndex, galaxyIndex] = AISystem::CheckGalaxyPower();
  if (towerIndex == -1) co_return false;
  Match3SwapManager::Swap(Board, towerIndex, galaxyIndex);
  co_await WaitSeconds(MergePauseSeconds);
  co_return true;
}

Task<> AiPlayerLevel1::PlayRoutine() {
  const HintInfo hint = Match3::HintFinders[Board]->FindBest(CasualHintCount);
  // Tested before the merge, so a board without a hint is shuffled even if a tower could be
  // merged.
  if (hint.IsNull()) co_return co_await ShuffleByNoMatchable();
  if (!co_await MergeGalaxyPower()) PlayHint(hint);
}

Task<> AiPlayerLevelTutorial::PlayRoutine() {
  const int own = Match3::Blocks[Board]->Data->GetTotalBlockLevel();
  const int players = Match3::Blocks[Match3Config::LocalUserGroupId]->Data->GetTotalBlockLevel();
  const int allowed =
      std::max(TutorialFreeLevelSum, TruncateToInt(players * TutoAiTowerLevelSumPercent));
  return own < allowed ? AiPlayerLevel1::PlayRoutine() : Task<>();
}

Task<> AiPlayerLevel2::PlayRoutine() {
  const HintInfo hint = Match3::HintFinders[Board]->FindBest(CasualHintCount);
  if (hint.IsNull()) co_return co_await ShuffleByNoMatchable();
  // The last behaviour keeps it from paying for two shuffles in a row: a turn with a swap or a
  // merge must come between them.
  if (_lastBehaviour != EAiBehaviour::Shuffle && hint.MatchScore < 0 && CanAffordShuffle() &&
      AISystem::IsEasyGoingStatus()) {
    _lastBehaviour = EAiBehaviour::Shuffle;
    co_return co_await UseShuffleItem();
  }
  _lastBehaviour = EAiBehaviour::Swap;
  if (!co_await MergeGalaxyPower()) PlayHint(hint);
}

Task<> AiPlayerLevel3::PlayRoutine() {
  // Merging comes first here, so the hint search is skipped on a turn that merges.
  if (co_await MergeGalaxyPower()) co_return;
  const HintInfo hint = Match3::HintFinders[Board]->FindBest(-1);
  if (hint.IsNull()) co_return co_await ShuffleByNoMatchable();
  if (IsWorthShuffling(hint)) co_return co_await UseShuffleItem();
  if (ShouldWaitForCrowd(hint)) {
    // Passing costs nothing, and the loop comes back after its usual waits. Only a played hint
    // clears the count; merges and shuffles leave it as it is.
    ++_skippedCount;
    co_return;
  }
  _skippedCount = 0;
  PlayHint(hint);
}

// Holds back a hint whose moved block has a crowd skill while fewer than 5 enemies can be
// attacked. After three passed turns the hint is played anyway, so the opponent cannot wait for
// ever.
bool AiPlayerLevel3::ShouldWaitForCrowd(const HintInfo& hint) const {
  const BlockDataPtr block = Match3::Blocks[Board]->GetBlockDataAtOrMovingTo(hint.SrcIndex);
  return block && _skippedCount < MaxSkippedTurns &&
         EBlockSkillTypeExtension::IsSkillAttackCrowdedEnemies(block->SkillType) &&
         Match3::Enemies[Board]->GetAttackableEnemyCount() < CrowdAttackerTriggerCountForAiLevel2;
}

}  // namespace Lumaris
