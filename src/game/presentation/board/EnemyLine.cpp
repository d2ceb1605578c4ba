/*
 * Draws one segment of the enemies' road with up to three sprites: a straight, a corner or
 * crossing, and a start piece. Init puts the node midway between two corners, turns it along them
 * and hides the pieces; the layout methods then show those that the mode and the segment's index
 * call for. Co-op has a layout of its own, while the other modes combine the straight, corner and
 * start steps. Offsets along the segment are measured from its middle, so they hold only once Init
 * has placed the node.
 */
#include "game/presentation/board/EnemyLine.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3Config.h"
#include "game/presentation/board/BoardViewUtil.h"

namespace Lumaris {
namespace {

constexpr int FocusSortingOrder = 5;

/// Where an open road's first and last straight pieces lie, and where its start piece joins.
struct OpenRoad {
  float firstX, firstLength, lastX, lastLength, startX;
};
constexpr OpenRoad VersusRoad{85, 320, 9, 450, -75};
constexpr OpenRoad SupportTowerRoad{155, 650, 14, 780, -170};
constexpr int LastOpenSegment = 2;
constexpr float LoopStartX = 313.5f;

// In co-op each board's first segment draws the stretch beyond the junction: its partner's.
constexpr float CoOpStraightX = 535;
constexpr float CoOpStraightLength = 373;
constexpr float CoOpStartX = 720;
constexpr float CoOpSharedX = -0.5f;
constexpr float CoOpCrossX = -301.5f;

// PvP is tested first, then the single support tower. Null means that the straights take their
// length from the corners.
const OpenRoad* FindOpenRoad() {
  if (Match3Config::IsPvpMode()) return &VersusRoad;
  return Match3Config::IsSingleSupportTower() ? &SupportTowerRoad : nullptr;
}

// Position and scale are written at each call, so a piece that was mirrored by an earlier layout
// does not stay mirrored.
void Show(const Ref<SpriteRenderer>& piece, std::string_view type, Vec2 position,
          Vec2 scale = {1, 1}) {
  piece->SetActive(true);
  piece->SetSprite(SpriteManager::Instance()->Get(EnemyLine::GetEnemyLineImageName(type)));
  piece->GetNode()->SetLocalXY(position);
  piece->GetNode()->SetLocalScale(scale);
}

}  // namespace

void EnemyLine::BindFields(Fields& fields) { BIND(spriteNormal, spriteCornerLeft, spriteSub); }

// For "corner" the name is enemy_line_corner outside single mode; in single mode it ends in
// _challenge or _solo.
std::string EnemyLine::GetEnemyLineImageName(std::string_view type) {
  const char* soloSuffix = Match3Config::IsSingleChallengeMode() ? "_challenge" : "_solo";
  return Format("enemy_line_{0}{1}", type, Match3Config::IsSingleMode() ? soloSuffix : "");
}

// The first segment has a start piece. In challenge mode so does the one three short of the corner
// count: index 5 on a road of 8 corners.
bool EnemyLine::SubSpriteRequired(int groupId, int cornerLhs) {
  return cornerLhs == 0 || (Match3Config::IsSingleChallengeMode() &&
                            LineUtil::GetCornerCount(groupId) == cornerLhs + 3);
}

// A later segment draws the corner it shares with the one before. The first has such a neighbour
// only where the line closes into a circle.
bool EnemyLine::LeftCornerImageRequired(int groupId, int cornerLhs) {
  return cornerLhs != 0 || LineUtil::IsCircleLine(groupId);
}

bool EnemyLine::CrossCornerImageRequired(int groupId, int cornerLhs) {
  if (Match3Config::IsCoOpMode())
    return cornerLhs != 0 && groupId == Match3Config::LocalUserGroupId;
  // On a circle the crossing is drawn by the first segment and by the one two short of the corner
  // count: index 6 of 8 corners.
  return LineUtil::IsCircleLine(groupId) &&
         (cornerLhs == 0 || LineUtil::GetCornerCount(groupId) == cornerLhs + 2);
}

void EnemyLine::Init(int groupId, int cornerLhs, int cornerRhs) {
  const Vec2 from = LineUtil::GetCornerAt(groupId, cornerLhs);
  const Vec2 to = LineUtil::GetCornerAt(groupId, cornerRhs);
  // With the origin in the middle, the two corners lie at minus and plus half their distance on
  // the local x axis.
  GetNode()->SetLocalXY((from + to) / 2.f);
  GetNode()->SetLocalRotation(AngleOf(to - from));
  for (const auto& piece : {spriteNormal, spriteCornerLeft, spriteSub}) {
    piece->SetActive(false);
    piece->SetColor(BoardViewUtil::GetBoardColor(groupId));
  }

  // Half a corner image is left free at either end, so corners 400 apart get a straight of 336.
  const float length = glm::distance(from, to) - 2 * CornerImageHalfWidth;
  if (Match3Config::IsCoOpMode()) return LayOutCoOp(groupId, cornerLhs, length);
  LayOutStraight(cornerLhs, length);
  if (LeftCornerImageRequired(groupId, cornerLhs)) LayOutCorner(groupId, cornerLhs, length);
  if (SubSpriteRequired(groupId, cornerLhs)) LayOutStart(cornerLhs);
}

void EnemyLine::LayOutCoOp(int groupId, int cornerLhs, float length) {
  // Only the local board draws the straight of a shared line, so that it is not drawn twice. On
  // the other board it stays hidden, as Init left it.
  if (!LineUtil::IsShareLine(cornerLhs)) {
    ShowStraight(CoOpStraightX, CoOpStraightLength);
  } else if (groupId == Match3Config::LocalUserGroupId) {
    ShowStraight(CoOpSharedX, length);
  }
  if (CrossCornerImageRequired(groupId, cornerLhs))
    Show(spriteCornerLeft, "cross", {CoOpCrossX, 0});
  if (SubSpriteRequired(groupId, cornerLhs)) Show(spriteSub, "start", {CoOpStartX, 0});
}

void EnemyLine::LayOutStraight(int cornerLhs, float length) {
  const OpenRoad* road = FindOpenRoad();
  // An open road's first and last straights have fixed places and lengths; its other segments fall
  // through to the centred straight below.
  if (road && cornerLhs == 0) return ShowStraight(road->firstX, road->firstLength);
  if (road && cornerLhs == LastOpenSegment) return ShowStraight(road->lastX, road->lastLength);
  ShowStraight(0, length);
}

void EnemyLine::LayOutCorner(int groupId, int cornerLhs, float length) {
  // This is the segment's first corner again: with corners 400 apart, -168 - 32 = -200.
  const Vec2 corner{-length / 2 - CornerImageHalfWidth, 0};
  const bool isCross = CrossCornerImageRequired(groupId, cornerLhs);
  // The pieces reach further into their roads than out of them, so they are off centre.
  if (isCross && cornerLhs != 0) {
    // The later crossing is flipped vertically, and its offset differs to match.
    Show(spriteCornerLeft, "cross", corner + Vec2(5, -3), {1, -1});
  } else {
    Show(spriteCornerLeft, isCross ? "cross" : "corner", corner + Vec2(3, -5));
  }
  // Written in both cases, so that a segment laid out again does not keep the quarter turn of a
  // first segment.
  spriteCornerLeft->GetNode()->SetLocalRotation(cornerLhs == 0 ? -90 : 0);
}

void EnemyLine::LayOutStart(int cornerLhs) {
  // A later segment has its start piece on the right. The first has it on the left, mirrored to
  // face the other way.
  if (cornerLhs != 0) return Show(spriteSub, "start", {LoopStartX, 0});
  const OpenRoad* road = FindOpenRoad();
  Show(spriteSub, "start", {road ? road->startX : -LoopStartX, 0}, {-1, 1});
}

void EnemyLine::ShowStraight(float x, float length) {
  Show(spriteNormal, "normal", {x, 0});
  // Show must come first: the height is read from the sprite that it has just set, and only the
  // length is stretched.
  spriteNormal->SetSize({length, spriteNormal->GetSprite().Size().y});
}

void EnemyLine::UpdateSortingLayer(bool focus) {
  const char* layer = focus ? Match3Config::SortingLayerUi : Match3Config::SortingLayerDefault;
  ExtensionMethod::ChangeLayersRecursively(GetNode(), layer);
  for (const auto& piece : {spriteNormal, spriteCornerLeft, spriteSub}) {
    piece->SetSortingLayer(layer);
    piece->SetSortingOrder(focus ? FocusSortingOrder : 0);
  }
}

}  // namespace Lumaris
