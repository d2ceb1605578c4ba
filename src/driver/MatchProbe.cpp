/*
 * Turns the running match into JSON for the `state` command and picks the next move for
 * `autoplay`. Describe walks the boards of all groups, while BestMove looks at the local board
 * alone. Both read the shared Match3 lists, which are indexed by group id. Moves are worked out in
 * screen pixels, and Describe converts them to window pixels, the unit in which the driver's
 * commands take their points. A move comes from a waiting tutorial if there is one, then from a
 * free merge, then from a swap that costs points.
 */
#include "driver/MatchProbe.h"

#include "base/Numbers.h"
#include "driver/ScreenProbe.h"
#include "engine/host/Host.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/enemies/Match3EnemyMoveController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/match/Groupable.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/EBlockType.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/HintScore.h"
#include "game/match/finding/MatchFindAlgorithm.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/realtime/RelayHelper.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/tracers/LineTracerObject.h"

namespace Lumaris::MatchProbe {
namespace {

constexpr int Local = Match3Config::LocalUserGroupId;

Vec2 ToScreen(int cell, int groupId) {
  return Match3Camera::Main()->WorldToScreen(IndexUtil::ToWorldPosition(cell, groupId));
}

/// How long the enemy still walks before it reaches its goal, at its kind's pace.
double SecondsToGoal(const EnemyObject& enemy, int groupId) {
  const double speed = Match3EnemyMoveController::GetVelocityByType(enemy.EnemyData.Type);
  const double remaining =
      LineUtil::GetRemainingLength(enemy.LocalPosition(), groupId, enemy.LineIndex());
  // A kind that does not move would divide by zero, so it reports -1, which no real time can be.
  // With 6 units left at a speed of 2 the answer is 3.
  return speed > 0 ? remaining / speed : -1;
}

Json DescribeEnemies(int groupId) {
  Json enemies = Json::Array();
  for (const Ref<EnemyObject>& enemy : Match3::Enemies[groupId]->Enemies) {
    // The list can hold empty entries, which are left out, so an enemy's place in the reply is not
    // its place in the list; callers tell enemies apart by `id`.
    if (!enemy) continue;
    enemies.Add(Json::Object({{"id", enemy->SharedId},
                              {"type", static_cast<int>(enemy->EnemyData.Type)},
                              {"hp", enemy->EnemyData.Hp},
                              {"goal_in", SecondsToGoal(*enemy, groupId)}}));
  }
  return enemies;
}

/// The objects that skills left on the board's road, by shared id and kind.
template <typename Lists>
Json DescribeLaneObjects(const Lists& lists) {
  Json objects = Json::Array();
  for (const auto& [type, list] : lists) {
    for (const auto& object : list) {
      if (object)
        objects.Add(Json::Object({{"id", object->SharedId}, {"type", static_cast<int>(type)}}));
    }
  }
  return objects;
}

/// The skill types of the board's deck, in number order.
Json DescribeSkills(int groupId) {
  Json skills = Json::Array();
  // Skill types are numbered from 1, so the loop includes the count itself.
  for (int type = 1; type <= BlockSkillTypeCount; ++type) {
    if (Match3::Skills[groupId]->HasController(static_cast<EBlockSkillType>(type)))
      skills.Add(type);
  }
  return skills;
}

/// Where the board stands in the wave: its enemies, its boss's assembly, its boss, the wait.
int WaveStepOf(int groupId) {
  const std::vector<EWaveStep>& steps = WaveSystem::Instance()->Step;
  // The step list may be shorter than the number of boards; a board without an entry reports -1.
  // The cast to a signed size by ssize keeps the comparison with the int group id sound.
  return groupId < std::ssize(steps) ? static_cast<int>(steps[groupId]) : -1;
}

Json DescribeBoard(int groupId) {
  Json cells = Json::Array();
  Json types = Json::Array();
  Json levels = Json::Array();
  int boxed = 0;
  // Each call adds exactly one entry to `cells`, `types` and `levels`, so the same index means the
  // same cell in all three. A cell without a block must therefore still add its placeholders,
  // NotDefined and level 0, or the later entries would shift.
  Match3::Blocks[groupId]->Data->ForEach([&](BlockDataPtr block, int cell) {
    const Vec2 centre = Host::Current().ScreenToWindow(ToScreen(cell, groupId));
    cells.Add(Json::Array({RoundToInt(centre.x), RoundToInt(centre.y)}));
    types.Add(block ? block->Type : EBlockType::NotDefined);
    levels.Add(block ? block->Level : 0);
    // A cell counts once, even if its block is boxed and an obstacle stands there too.
    if ((block && block->IsBoxed()) || Match3::Obstacles[groupId]->HasObstacleAt(cell)) ++boxed;
  });
  return Json::Object({
      {"rows", StageData::RowCount},
      {"cols", StageData::ColCount},
      {"cells", cells},
      {"types", types},
      {"levels", levels},
      {"boxed", boxed},
      {"hp", Match3::EndPoints[groupId]->GoalHp},
      {"step", WaveStepOf(groupId)},
      {"points", Match3::Points[groupId]->Point},
      {"price", Match3::Points[groupId]->Price},
      {"price_delta", Match3::Points[groupId]->PriceDelta},
      {"earned", Match3::Points[groupId]->Earned},
      {"purse_price", Match3::Points[groupId]->PursePrice()},
      {"shuffle_price", Match3::Points[groupId]->ShufflePrice},
      {"purse_shuffle_price", Match3::Points[groupId]->PurseShufflePrice()},
      {"shuffle_price_delta", Match3::Points[groupId]->ShufflePriceDelta},
      {"enemies", DescribeEnemies(groupId)},
      {"skills", DescribeSkills(groupId)},
      {"anchors", DescribeLaneObjects(Match3::Skills[groupId]->ActiveLineAnchors)},
      {"tracers", DescribeLaneObjects(Match3::Skills[groupId]->ActiveLineTracers)},
      {"bullets", Match3::Bullets[groupId]->ActiveBulletCount()},
  });
}

bool IsAllowed(int from, int to) {
  const auto blocks = Match3::Blocks[Local];
  return Match3SwapManager::IsSwappable(Local, blocks->DataAt(from), blocks->DataAt(to), to);
}

/// A galaxy power block goes to the highest tower beside it, which costs nothing.
HintInfo FindMerge() {
  const auto [tower, galaxy] = AISystem::CheckGalaxyPower(Local);
  return IsAllowed(tower, galaxy) ? HintInfo{galaxy, tower} : HintInfo::Null();
}

/// The hint search counts boxed blocks into its matches, which a real swap does not.
bool MatchesWithoutBoxes(const HintInfo& hint) {
  // This is a copy, so blanking and swapping types here leaves the board as it is.
  std::vector<EBlockType> types = Match3::Blocks[Local]->Data->GetCurrentBlockTypes();
  Match3::Blocks[Local]->Data->ForEach([&](BlockDataPtr block) {
    // Blanking has to come before the swap, because `Index` tells where the block lies now, not
    // where the tried swap would put it.
    if (block->IsBoxed()) types[block->Index] = EBlockType::NotDefined;
  });
  // With type A at cell 3 and type B at cell 4, a hint from 3 to 4 leaves A at 4 and B at 3. The
  // search below starts at 4, so the hint passes when A completes a match there.
  std::swap(types[hint.SrcIndex], types[hint.DstIndex]);
  const auto finder = Match3::MatchFinders[Local];
  // The finder belongs to the board and is used again for each hint, so indexes matched by an
  // earlier search must not count towards this one.
  finder->ClearMatchedIndexes();
  return finder->Find(hint.DstIndex, types, EFindReason::Hint).IsNotNull();
}

HintInfo FindPaidMove() {
  // Having exactly the price is enough: 20 points at a price of 20 go on to the search, 19 do not.
  if (Match3::Points[Local]->Point < Match3::Points[Local]->Price) return HintInfo::Null();
  const auto finder = Match3::HintFinders[Local];
  // The search leaves its results in the board's own HintList, so asking for a move, even through
  // Describe, rewrites that list. The first hint in it that passes both checks wins.
  finder->FindBest(-1);
  for (const HintInfo& hint : finder->HintList) {
    if (IsAllowed(hint.SrcIndex, hint.DstIndex) && MatchesWithoutBoxes(hint)) return hint;
  }
  return HintInfo::Null();
}

}  // namespace

Json Describe() {
  // This must come before the loop below, which reads the lists of each board without checking
  // them.
  if (!Match3::Initialized) return {};
  Json boards = Json::Array();
  bool isStable = true;
  GroupableObject::ForEachGroup([&](int groupId) {
    boards.Add(DescribeBoard(groupId));
    // One unsettled board makes the whole match unstable.
    isStable = isStable && Match3::Stables[groupId]->IsStable();
  });
  // The swap that `autoplay` would make now, for a finger outside the game to make instead.
  Json move;
  // `move` stays null when there is nothing to do now. Otherwise it holds four window coordinates,
  // from x and y and then to x and y, in the order that the `drag` command takes.
  if (const auto best = BestMove()) {
    const Vec2 from = Host::Current().ScreenToWindow(best->from);
    const Vec2 to = Host::Current().ScreenToWindow(best->to);
    move =
        Json::Array({RoundToInt(from.x), RoundToInt(from.y), RoundToInt(to.x), RoundToInt(to.y)});
  }
  return Json::Object({
      {"wave", WaveSystem::Instance()->LastGameWave},
      {"master", RelayHelper::HasAuthority()},
      {"stable", isStable},
      {"boards", boards},
      {"move", move},
  });
}

std::optional<Move> BestMove() {
  // A guided match takes only the swap or the tap that its tutorial points at, as a newcomer
  // makes it.
  const Ref<TutorialManager> tutorials = TutorialManager::Instance();
  // The tutorial cases come first and each returns, with or without a move, so that free play
  // cannot make another swap while a lesson waits. They look only at the touch controller and the
  // board's stability, not at IsTouchBlocked.
  if (const auto swap = tutorials->AwaitedSwap()) {
    if (!Match3::Touch || !Match3::Stables[Local]->IsStable()) return std::nullopt;
    return Move{ToScreen(swap->first, Local), ToScreen(swap->second, Local)};
  }
  if (const auto cell = tutorials->AwaitedTouch()) {
    if (!Match3::Touch || !Match3::Stables[Local]->IsStable()) return std::nullopt;
    // Equal ends make the driver's drag press, move on the spot and release, which serves as a
    // tap.
    return Move{ToScreen(*cell, Local), ToScreen(*cell, Local)};
  }
  // The switch lesson begins at the press on the button that it lights.
  if (tutorials->AwaitsSwitchButton()) {
    // While something covers the button there is no move. The driver sets its pause only after a
    // move, so it asks again on the next frame.
    if (const auto button = ScreenProbe::UncoveredPointOf("btnSwitch"))
      return Move{*button, *button};
    return std::nullopt;
  }
  // Touch is tested for null first because the two checks after it read through it.
  if (!Match3::Touch || Match3::Touch->IsTouchBlocked() || Match3::Touch->SwitchMode ||
      !Match3::Stables[Local]->IsStable()) {
    return std::nullopt;
  }
  // The merge is tried before the paid swap, so points are spent only when no free move is
  // allowed.
  HintInfo hint = FindMerge();
  if (hint.IsNull()) hint = FindPaidMove();
  if (hint.IsNull()) return std::nullopt;
  return Move{ToScreen(hint.SrcIndex, Local), ToScreen(hint.DstIndex, Local)};
}

}  // namespace Lumaris::MatchProbe
