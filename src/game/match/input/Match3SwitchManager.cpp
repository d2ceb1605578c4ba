/*
 * Flies two block views to each other's places, frame by frame, and then calls back. Only the
 * views' nodes move; the blocks' data is not touched here.
 */
#include "game/match/input/Match3SwitchManager.h"

#include "engine/Time.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/Bezier.h"
#include "game/presentation/board/BlockObject.h"

namespace Lumaris::Match3SwitchManager {
namespace {

constexpr float ControlPointDistance = 100;
constexpr float ProgressPerSecond = 2.5f;
constexpr float FlightDepth = -10;

}  // namespace

bool IsSwitchable(const BlockDataPtr& data) {
  return data && IsNormalBlock(data->Type) && !data->IsBoxed();
}

Task<> Switch(Ref<BlockObject> lhs, Ref<BlockObject> rhs, std::function<void()> callback) {
  const Ref<Node> lhsNode = lhs->GetNode();
  const Ref<Node> rhsNode = rhs->GetNode();
  const Vec3 lhsStart = lhsNode->Position();
  const Vec3 rhsStart = rhsNode->Position();
  const Vec2 middle = (lhsStart + rhsStart) / 2.f;
  // Perpendicular to the line between the two places. One view bends round `middle + bulge`, the
  // other round `middle - bulge`, so they pass on opposite sides.
  const Vec2 bulge = DirectionOf(AngleOf(Vec2(lhsStart) - middle) + 90) * ControlPointDistance;

  for (float t = 0; (t += ProgressPerSecond * Time::Delta()) < 1;) {
    lhsNode->SetPosition(
        {Bezier::Bezier2<Vec2>(lhsStart, middle + bulge, rhsStart, t), FlightDepth});
    rhsNode->SetPosition(
        {Bezier::Bezier2<Vec2>(rhsStart, middle - bulge, lhsStart, t), FlightDepth});
    if (co_await TaskExtension::Yield()) co_return;
  }
  // The loop ends without drawing t = 1 and keeps both views at `FlightDepth`, so the exact places
  // and their own depth are set here.
  lhsNode->SetPosition(rhsStart);
  rhsNode->SetPosition(lhsStart);
  if (callback) callback();
}

}  // namespace Lumaris::Match3SwitchManager
