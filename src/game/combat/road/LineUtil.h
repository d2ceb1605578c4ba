// The road that enemies walk, in the local space of a board's enemy layer.
//
// Segment i runs from corner i to corner i + 1 and is axis-aligned. A corner belongs to the
// segment that starts there, the last corner to the last segment. Segment -1 means "off the road",
// and every query accepts it.
#pragma once

#include <span>

#include "base/Geometry.h"
#include "game/Namespace.h"

namespace Velmora {
enum class EDirection;
}

namespace Lumaris::LineUtil {

inline constexpr int LineMarginX = 56;
inline constexpr int LineSecondMarginY = 15;
/// How much nearer an enemy is drawn for each segment that it has walked.
inline constexpr int DepthPerLine = 10;

/// Builds the road for the current mode and board size.
void Init();

int TotalLength();
int LineCount();
/// 0 for a segment that does not exist.
int LineLength(int lineIndex);

std::span<const Vec2> GetCorners(int groupId);
int GetCornerCount(int groupId);
/// The nearest corner that exists, for an index outside the road.
Vec2 GetCornerAt(int groupId, int index);
Vec3 GetEndPoint(int groupId);
bool IsCircleLine(int groupId);
Vec3 GetLineTracerStartingPoint(int groupId);
/// The point of the road's top side straight above a position.
Vec2 GetTopSidePoint(int groupId, Vec2 position);
/// Whether the enemies of both co-op players walk the segment.
bool IsShareLine(int lineIndex);

EDirection GetDirection(int groupId, int lineIndex);
/// The unit vector along a segment; zero off the road.
Vec2 GetDirectionVector(int groupId, int lineIndex);
bool IsHorizontalLine(int groupId, int lineIndex);

/// The segment that holds a position, or -1. Unless `doubleCheck`, a miss is tried again with the
/// fractions dropped.
int GetLineIndex(Vec2 localPosition, int groupId, bool doubleCheck = false);

/// The sum of the x and y differences: the walking distance between points of one segment.
float GetGridDistance(Vec2 a, Vec2 b);

/// How far an enemy at a position of a segment still walks to the road's end; the whole road for a
/// position off it.
float GetRemainingLength(Vec2 localPosition, int groupId, int lineIndex);

/// The z that records an enemy's progress: 0 at the start, smaller further along.
float GetProgressDepth(Vec2 localPosition, int groupId, int lineIndex);

/// The point `length` further along the target's road. In co-op, board 0 gets the partner's
/// horizontal steps in its own orientation. A point off the road stays where it is.
Vec2 GetAheadLocalPositionFrom(Vec2 position, int length, int targetGroupId, int checkerGroupId);

Vec2 GetRandomPositionOnEnemyRoad(int groupId, bool excludeStartPoint);

}  // namespace Lumaris::LineUtil
