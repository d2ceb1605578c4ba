/*
 * Prepares the points that a board's enemies walk along, gives the place where they gather into a
 * boss, and passes the goal's hit points on to the heart display.
 */
#include "game/combat/enemies/EnemyLayer.h"

#include "game/combat/road/LineUtil.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/hud/Match3MiddleHeartUi.h"
#include "game/presentation/hud/Match3Ui.h"

namespace Lumaris {

Vec3 EnemyLayer::GetAssemblePosition(int groupId) {
  Vec2 position = IndexUtil::ToWorldPosition(StageData::BlockTotal / 2, groupId);
  if (StageData::ColCount % 2 == 0)
    position.x += Match3Config::BlockHalfWidth * (groupId == 0 ? -1.f : 1.f);
  if (StageData::RowCount % 2 == 0) position.y += Match3Config::BlockHalfHeight;
  return {position, 0};
}

void EnemyLayer::Init(int groupId, bool rejoin) {
  Match3LayerBase::Init(groupId, rejoin);
  // `StopGameByMapTool` runs `Init` again on the same layer; without this the old corners would
  // stay in front of the new ones.
  MovingPositions.clear();
  for (const Vec2 corner : LineUtil::GetCorners(groupId)) MovingPositions.emplace_back(corner, 0);

  // A reference, so the deltas below move the spawn point itself; the other corners keep their
  // height.
  float& spawnY = MovingPositions.at(0).y;
  if (Match3Config::IsSingleSupportTower()) spawnY += Match3Config::BottomUiHeightSoloModeDelta;
  if (Match3Config::IsSingleChallengeMode())
    spawnY -= Match3Config::ChallengeModeObjectStartPointDelta;
}

void EnemyLayer::StopGameByMapTool() {
  Dispose();
  Init(GroupId, false);
}

void EnemyLayer::DisplayGoalHp(int hp) const {
  if (Match3Config::IsSoloEvent() || !Match3Ui::Initialized()) return;
  // In co-op only the local board's layer updates the display.
  if (Match3Config::IsCoOpMode() && !IsLocalBoard()) return;
  Match3Ui::Instance()->HeartUi()->UpdateHeartHp(GroupId, hp);
}

}  // namespace Lumaris
