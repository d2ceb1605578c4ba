#include "game/combat/bosses/EnemyBossMortar.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/lifetime/Owner.h"
#include "engine/ui/Insets.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/bosses/BossMortarAttackEffect.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/finding/BlockRemovalData.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/sync/SharedComponent.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/tracers/LineTracerObject.h"

namespace Lumaris {
namespace {

constexpr int HoldMs = 500;
/// The segment along the bottom of the loop road, on which road objects are spared.
constexpr int BottomLine = 3;

/// The width of the beam's picture.
constexpr float BeamLength = 510;
constexpr float RoadBeamOvershoot = 50, BoardBeamOvershoot = 150;
constexpr Vec3 RoadMuzzle{0, 37, -0.1f}, BoardMuzzle{32, -3.5f, -0.1f};

/// The row or column that `offset`, measured from the first one's outer edge, lies beside or whose
/// edge the boss overlaps.
int GetClosestLineIndex(float offset, int count, int cellSize, int bossHalfSize) {
  const auto extent = static_cast<float>(count * cellSize);
  const auto reach = static_cast<float>(bossHalfSize);
  if (offset < -reach || offset > extent + reach) return -1;
  return std::clamp(FloorToInt(offset / static_cast<float>(cellSize)), 0, count - 1);
}

bool StandsAhead(const EnemyObject& boss, const SharedComponent& object) {
  const int line = boss.LineIndex();
  const Ref<Node> node = object.GetNode();
  if (line == BottomLine || LineUtil::GetLineIndex(node->LocalPosition(), object.GroupId) != line)
    return false;
  // In the world, where board 1 is turned and both co-op roads share a segment.
  const Vec2 forward =
      LineUtil::GetDirectionVector(boss.GroupId, line) * (boss.IsLocalBoard() ? 1.f : -1.f);
  return glm::dot(Vec2(node->Position() - boss.Position()), forward) > 0;
}

/// The boss's own road, and in co-op the partner's, which shares its last segment.
template <typename Callback>
void ForEachRoadInReach(int bossGroupId, Callback callback) {
  GroupableObject::ForEachGroup([&](int groupId) {
    if (groupId == bossGroupId || Match3Config::IsCoOpMode()) callback(groupId);
  });
}

/// Removes the anchors or tracers within the boss's reach that `isStruck` picks, and answers their
/// shared ids.
template <typename Registry, typename Filter>
std::vector<int> RemoveLineObstacles(int bossGroupId,
                                     Registry Match3BlockSkillController::* registry,
                                     Filter isStruck) {
  std::vector<int> ids;
  ForEachRoadInReach(bossGroupId, [&](int groupId) {
    for (const auto& objects : (*Match3::Skills[groupId].*registry).Values()) {
      for (const auto& object : objects) {
        if (!object || !isStruck(*object)) continue;
        ids.push_back(object->SharedId);
        object->Remove();
      }
    }
  });
  return ids;
}

auto IsAmong(const std::vector<int>& ids) {
  return [&ids](const SharedComponent& object) {
    return std::ranges::find(ids, object.SharedId) != ids.end();
  };
}

constexpr auto Anchors = &Match3BlockSkillController::ActiveLineAnchors;
constexpr auto Tracers = &Match3BlockSkillController::ActiveLineTracers;

}  // namespace

EnemyBossMortar::EnemyBossMortar()
    : EnemySkillBase(EEffectType::BossMortarObject, EEffectType::BossMortarSmokeOnBoss, false) {}

void EnemyBossMortar::ParseData(const Json& info) {
  _coolTimeInfo = ReadList(info, "cool_time", "");
}

EnemyBossMortar::StruckLine EnemyBossMortar::GetStruckLine(Vec2 position, int lineIndex) {
  if (lineIndex < 0) return {};
  const Vec2 first = IndexUtil::ToPosition(0);
  if (lineIndex % 2 == 0) {
    const float fromTop = first.y + Match3Config::BlockHalfHeight - position.y;
    return {GetClosestLineIndex(fromTop, StageData::RowCount, Match3Config::BlockHeight,
                                Match3Config::EnemyBossSizeHalfHeight),
            true};
  }
  const float fromLeft = position.x - (first.x - Match3Config::BlockHalfWidth);
  return {GetClosestLineIndex(fromLeft, StageData::ColCount, Match3Config::BlockWidth,
                              Match3Config::EnemyBossSizeHalfWidth),
          false};
}

Task<> EnemyBossMortar::Attack(int) {
  if (!DecidesHere()) {
    co_await PlayClock::DelayMs(GroupId, HoldMs);
    co_return;
  }
  const auto touchBlock = BlockTouch();
  if (co_await AwaitAttackChance()) co_return;
  RemoveObstaclesAndBlocks();
  co_await PlayClock::DelayMs(GroupId, HoldMs);
}

void EnemyBossMortar::RemoveObstaclesAndBlocks() {
  DisplayMortarEffect();
  const auto isAhead = [this](const SharedComponent& object) {
    return StandsAhead(*BossEnemyObject, object);
  };
  const std::vector<int> anchorIds = RemoveLineObstacles(GroupId, Anchors, isAhead);
  const std::vector<int> tracerIds = RemoveLineObstacles(GroupId, Tracers, isAhead);

  const StruckLine line =
      GetStruckLine(BossEnemyObject->LocalPosition(), BossEnemyObject->LineIndex());
  std::vector<int> cells = IndexUtil::AllIndexes();
  std::erase_if(cells, [line](int cell) {
    return (line.IsRow ? IndexUtil::RowOf(cell) : IndexUtil::ColumnOf(cell)) != line.Index;
  });
  RelayWrapper::EnemySkillMortarAttack(GroupId, EnemyId, anchorIds, tracerIds,
                                       DowngradeBlocks(GroupId, cells), line.IsRow);
}

void EnemyBossMortar::MortarAttackByRpc(const std::vector<int>& anchorIds,
                                        const std::vector<int>& tracerIds,
                                        const std::vector<int>& cells, bool) {
  DisplayMortarEffect();
  StrikeAsTold(GroupId, anchorIds, tracerIds, cells);
}

void EnemyBossMortar::MortarAttackByRpc(int groupId, int bossId, const std::vector<int>& anchorIds,
                                        const std::vector<int>& tracerIds,
                                        const std::vector<int>& cells, bool isRow) {
  // The owner may strike with a boss that this side killed a moment before the owner heard of it.
  // Dropped, its strike left the copy here with the towers and obstacles that the owner's lost;
  // taken for any id, it let a rogue strike its own board's copy at will.
  const Ref<Match3EnemyController> enemies = Match3::Enemies[groupId];
  const Ref<EnemyObject> boss = enemies->GetEnemyById(bossId);
  if (!boss) {
    if (enemies->HasSeenBossLeave(bossId, EEnemyType::BossMortar))
      StrikeAsTold(groupId, anchorIds, tracerIds, cells);
    return;
  }
  if (const auto mortar = dynamic_cast<EnemyBossMortar*>(boss->EnemySkill.get()))
    mortar->MortarAttackByRpc(anchorIds, tracerIds, cells, isRow);
}

void EnemyBossMortar::StrikeAsTold(int groupId, const std::vector<int>& anchorIds,
                                   const std::vector<int>& tracerIds,
                                   const std::vector<int>& cells) {
  // The copy here of an anchor that the other side struck just after it landed there may still be
  // in the air, since it was created half a round trip later: it goes as it lands.
  const std::vector<int> removed = RemoveLineObstacles(groupId, Anchors, IsAmong(anchorIds));
  ForEachRoadInReach(groupId, [&](int road) {
    for (const int id : anchorIds) {
      if (std::ranges::find(removed, id) == removed.end())
        Match3::Skills[road]->StrikeLineAnchorOnLanding(id);
    }
  });
  RemoveLineObstacles(groupId, Tracers, IsAmong(tracerIds));
  // The owner strikes its board at rest, and tells of the cells struck before the swaps that it
  // makes after: the copy strikes them at rest too, in their turn among the owner's words. Struck
  // as told, past a word that waited, the strike took a block that the swaps before it had moved
  // away, and on a copy still settling it spared the cells that were busy.
  Match3::Stables[groupId]->PeersWords.ApplyAtRest([groupId, cells] {
    // The owner has struck these, so they go even if the boss has died since.
    DowngradeBlocks(groupId, cells);
    return Task<>();
  });
}

std::vector<int> EnemyBossMortar::DowngradeBlocks(int groupId, const std::vector<int>& cells) {
  std::vector<int> struck;
  for (const int cell : cells) {
    if (!IsDowngradable(groupId, cell)) continue;
    struck.push_back(cell);
    DowngradeBlockByIndex(groupId, cell);
  }
  return struck;
}

bool EnemyBossMortar::IsDowngradable(int groupId, int cell) {
  return Match3::Blocks[groupId]->DataAt(cell) && !Match3::BusyIndex[groupId]->IsBusy(cell);
}

void EnemyBossMortar::DowngradeBlockByIndex(int groupId, int cell) {
  // What the board starts here must not end with the boss.
  const OwnerScope scope(*Match3::Removers[groupId]);
  if (Match3::Blocks[groupId]->DataAt(cell)->IsTower()) {
    Match3::TowerControllers[groupId]->Downgrade(cell);
  } else {
    Match3::Removers[groupId]->Remove(cell, EBlockRemovalType::RemoveByMortar);
  }
  DisplaySmokeOnBlock(EEffectType::BossMortarSmokeOnBlock, groupId, cell);
}

void EnemyBossMortar::DisplayMortarEffect() {
  if (IsLocalBoard()) SoundManager::PlaySfx("sfx_boss_grinder");
  const int line = BossEnemyObject->LineIndex();
  const float road = glm::distance(Vec2(BossEnemyObject->LocalPosition()),
                                   LineUtil::GetCornerAt(GroupId, line + 1));
  const int cellCount = line == 1 ? StageData::RowCount : StageData::ColCount;
  const auto board = static_cast<float>(cellCount * Match3Config::BlockWidth);
  DisplayBeam(RoadMuzzle, 90, road + RoadBeamOvershoot);
  DisplayBeam(BoardMuzzle, 0, board + BoardBeamOvershoot);
  DisplaySmokeOnBoss();
}

Task<> EnemyBossMortar::DisplayBeam(Vec3 muzzle, int rotation, float length) {
  const Ref<AnimationEffect> effect =
      co_await Match3Pool::Effect()->Get(EEffectType::BossMortarAttack);
  const auto beam = effect.As<BossMortarAttackEffect>();
  if (beam)
    beam->Display(BossEnemyObject->SpriteTransform(), muzzle, rotation, length / BeamLength);
}

}  // namespace Lumaris
