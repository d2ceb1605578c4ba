/*
 * Lays out the path across a board as a chain of upright and level lines between corners, and
 * answers questions of place on it. `Init` must run first: it picks the corners for the current
 * mode, measures the lines and, in co-op, derives the partner's road. All of it sits in the one
 * `road`, which the other functions read. The group id chooses between the two sets of corners in
 * co-op and makes no difference to them elsewhere. Callers mostly turn a position into a line
 * index with `GetLineIndex`, then pass that index on to ask for direction, depth or remaining
 * length.
 */
#include "game/combat/road/LineUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/EDirection.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"

namespace Lumaris::LineUtil {
namespace {

constexpr float Tolerance = GameConfig::FloatingTolerance;
constexpr float LeftX = LineMarginX;
constexpr float RightX = GameConfig::ResolutionWidth - LineMarginX;
constexpr float CoOpSharedY = GameConfig::ResolutionHeight / 2;
constexpr int CoOpSharedLine = 1;
/// Lane objects are kept off this much of the road's start.
constexpr float StartClearance = 100;

struct Road {
  std::vector<Vec2> corners;
  /// In co-op, the partner's mirrored road; otherwise empty.
  std::vector<Vec2> partnerCorners;
  // One entry fewer than `corners`, and used for both roads, since the partner's has as many
  // corners.
  std::vector<int> lineLength;
};

Road road;

bool IsCoOpRoad() { return !road.partnerCorners.empty(); }
bool IsLine(int lineIndex) { return lineIndex >= 0 && lineIndex < LineCount(); }

bool IsNear(Vec2 a, Vec2 b) {
  return std::abs(a.x - b.x) <= Tolerance && std::abs(a.y - b.y) <= Tolerance;
}

// Co-op gives two lines, up the left side and across the middle. The single challenge gives a
// closed loop of four, whose last corner repeats the first, which is how `IsCircleLine` knows it.
// Other modes give three lines, up, across and down.
std::vector<Vec2> BuildCorners() {
  if (Match3Config::IsCoOpMode()) return {{LeftX, 0}, {LeftX, CoOpSharedY}, {RightX, CoOpSharedY}};
  const int bottom = Match3Config::BoardBottomEdgePosY();
  const int top =
      bottom + (StageData::RowCount + 1) * Match3Config::BlockHeight + LineSecondMarginY;
  if (Match3Config::IsSingleChallengeMode()) {
    return {{LeftX, bottom}, {LeftX, top}, {RightX, top}, {RightX, bottom}, {LeftX, bottom}};
  }
  return {{LeftX, 0}, {LeftX, top}, {RightX, top}, {RightX, bottom}};
}

/// Whether `value` lies from `from` up to, but excluding, `to`, whichever way that runs.
bool IsWithin(float value, float from, float to) {
  return from < to ? from <= value && value < to : to < value && value <= from;
}

bool IsOnLine(Vec2 position, Vec2 from, Vec2 to) {
  if (from.x == to.x) {
    return std::abs(from.x - position.x) <= Tolerance && IsWithin(position.y, from.y, to.y);
  }
  return std::abs(from.y - position.y) <= Tolerance && IsWithin(position.x, from.x, to.x);
}

}  // namespace

void Init() {
  // Clears the partner's corners too; left over from a co-op game, they would make `IsCoOpRoad`
  // true in any mode.
  road = {};
  road.corners = BuildCorners();
  for (size_t i = 1; i < road.corners.size(); ++i) {
    road.lineLength.push_back(TruncateToInt(glm::distance(road.corners[i - 1], road.corners[i])));
  }
  if (!Match3Config::IsCoOpMode()) return;
  for (Vec2 corner : road.corners) {
    road.partnerCorners.push_back(IndexUtil::ToLocalGroupPosition(corner));
  }
}

int TotalLength() { return std::reduce(road.lineLength.begin(), road.lineLength.end()); }
int LineCount() { return static_cast<int>(road.lineLength.size()); }
int LineLength(int lineIndex) { return IsLine(lineIndex) ? road.lineLength[lineIndex] : 0; }

std::span<const Vec2> GetCorners(int groupId) {
  return IsCoOpRoad() && groupId > 0 ? road.partnerCorners : road.corners;
}

int GetCornerCount(int groupId) { return static_cast<int>(GetCorners(groupId).size()); }

// There is one corner more than lines, so `LineCount()` is the last valid index, and others are
// clamped to the nearest end. Before `Init` the answer is the origin.
Vec2 GetCornerAt(int groupId, int index) {
  if (road.corners.empty()) return {};
  return GetCorners(groupId)[std::clamp(index, 0, LineCount())];
}

Vec3 GetEndPoint(int groupId) { return {GetCornerAt(groupId, LineCount()), 0}; }

bool IsCircleLine(int groupId) { return IsNear(GetCornerAt(groupId, 0), GetEndPoint(groupId)); }

Vec3 GetLineTracerStartingPoint(int groupId) {
  if (!IsCircleLine(groupId)) return GetEndPoint(groupId);
  // A loop ends where it starts, so the corner before the end is taken: index 3 of 0 to 4.
  return {GetCornerAt(groupId, LineCount() - 1), 0};
}

Vec2 GetTopSidePoint(int groupId, Vec2 position) { return {position.x, GetCornerAt(groupId, 1).y}; }

bool IsShareLine(int lineIndex) { return IsCoOpRoad() && lineIndex == CoOpSharedLine; }

EDirection GetDirection(int groupId, int lineIndex) {
  const Vec2 direction = GetDirectionVector(groupId, lineIndex);
  if (direction.x != 0 && direction.y != 0) {
    Log::Error("not defined direction");
    return EDirection::None;
  }
  if (direction.y != 0) return direction.y > 0 ? EDirection::Top : EDirection::Bottom;
  if (direction.x != 0) return direction.x > 0 ? EDirection::Right : EDirection::Left;
  return EDirection::None;
}

Vec2 GetDirectionVector(int groupId, int lineIndex) {
  if (!IsLine(lineIndex)) return {};
  return glm::sign(GetCornerAt(groupId, lineIndex + 1) - GetCornerAt(groupId, lineIndex));
}

bool IsHorizontalLine(int groupId, int lineIndex) {
  return GetDirectionVector(groupId, lineIndex).y == 0;
}

int GetLineIndex(Vec2 localPosition, int groupId, bool doubleCheck) {
  const std::span<const Vec2> corners = GetCorners(groupId);
  for (int line = 0; line < LineCount(); ++line) {
    Vec2 from = corners[line];
    // Enemies enter the loop from below its first corner.
    if (line == 0 && IsCircleLine(groupId)) from.y = std::numeric_limits<float>::lowest();
    if (IsOnLine(localPosition, from, corners[line + 1])) return line;
  }
  // The road's last corner is left out of every line by `IsWithin`, so it is given to the last
  // line here.
  if (IsNear(localPosition, GetEndPoint(groupId))) return LineCount() - 1;
  // A position a fraction off its line gets one more try with its coordinates cut to whole
  // numbers; `doubleCheck` stops the recursion there, and -1 means off the road.
  return doubleCheck ? -1 : GetLineIndex(glm::trunc(localPosition), groupId, true);
}

float GetProgressDepth(Vec2 localPosition, int groupId, int lineIndex) {
  if (!IsLine(lineIndex)) return 0;
  const auto length = static_cast<float>(LineLength(lineIndex));
  const float remaining = GetGridDistance(localPosition, GetCornerAt(groupId, lineIndex + 1));
  return -((length - remaining) / length + static_cast<float>(lineIndex)) * DepthPerLine;
}

float GetRemainingLength(Vec2 localPosition, int groupId, int lineIndex) {
  // A position on no line counts as having the whole road ahead.
  if (!IsLine(lineIndex)) return static_cast<float>(TotalLength());
  float remaining = GetGridDistance(localPosition, GetCornerAt(groupId, lineIndex + 1));
  for (int line = lineIndex + 1; line < LineCount(); ++line) {
    remaining += static_cast<float>(LineLength(line));
  }
  return remaining;
}

float GetGridDistance(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

Vec2 GetAheadLocalPositionFrom(Vec2 position, int length, int targetGroupId, int checkerGroupId) {
  const bool seenTurned = IsCoOpRoad() && checkerGroupId == 0 && targetGroupId != 0;
  // From off the road the index is -1, the loop never runs and the position comes back unchanged.
  for (int line = GetLineIndex(position, targetGroupId); IsLine(line); ++line) {
    const Vec2 direction = GetDirectionVector(targetGroupId, line);
    const Vec2 corner = GetCornerAt(targetGroupId, line + 1);
    position +=
        Vec2(seenTurned ? -direction.x : direction.x, direction.y) * static_cast<float>(length);
    // What runs past the corner is carried on to the next line: 50 upwards from y 280 with the
    // corner at 300 overshoots by 30, so the walk resumes at the corner with 30 left. Past the
    // last line it stays at the end point.
    const float overshoot = glm::dot(position - corner, direction);
    if (overshoot <= 0) break;
    position = corner;
    length = RoundToInt(overshoot);
  }
  return position;
}

Vec2 GetRandomPositionOnEnemyRoad(int groupId, bool excludeStartPoint) {
  const int line = RandomUtil::GetInt(0, LineCount());
  Vec2 from = GetCornerAt(groupId, line);
  const Vec2 to = GetCornerAt(groupId, line + 1);
  if (line == 0 && excludeStartPoint) from += GetDirectionVector(groupId, 0) * StartClearance;
  // A line runs along one axis, so on the other both bounds are the same coordinate.
  const int x = RandomUtil::GetInt(TruncateToInt(from.x), TruncateToInt(to.x));
  const int y = RandomUtil::GetInt(TruncateToInt(from.y), TruncateToInt(to.y));
  return {x, y};
}

}  // namespace Lumaris::LineUtil
