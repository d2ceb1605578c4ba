/*
 * Moves the blocks in flight in fixed time steps and hands each one back to the board when it
 * reaches a cell. A slider begins a hop, which frees its source for the next block, moves until it
 * arrives, and then goes on to another cell, stops for a waiting callback, or lands. Slider
 * objects are recycled through a stack, while a table indexed by destination points at those in
 * flight. The speed of a landed block is kept for a short while, so that it can fall on without
 * starting from rest.
 */
#include "game/match/gravity/BlockSlidingUpdater.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/gravity/GravityController.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris {
namespace {

/// Falls move in steps of this many seconds of play, however long the frames are. Each landing
/// looks for its match at once, so where two blocks land at one time (a column falls as one) the
/// frames once decided which landed first, and the two clients of a match ended one cascade on
/// different boards.
constexpr float SlidingStep = 1.f / 240;
/// A kept landing speed loses this share at first, and three times as much in each later 60th of a
/// second.
constexpr float InitialSlowDownShare = 0.01f;
// This is 3 to the power of 60/240, about 1.316, so four steps multiply the force by 3.
const float SlowDownForceAccelation = std::pow(3.f, SlidingStep * 60);
constexpr float DiagonalTiltDegrees = 35;

void UpdateSpeed(SlidingData& data, float seconds) {
  constexpr float Acceleration = Match3Config::BlockSlidingAcceleration;
  data.MovingTotalDuration += seconds;
  data.CurrentSpeed = data.InitialSpeed + Acceleration * data.MovingTotalDuration;
  // Distance follows from the speeds: from rest at an acceleration of 10, two seconds give a speed
  // of 20 and 400 / 20 = 20 units. The added constant pushes the first step and cancels out of
  // later differences, because the stored total contains it.
  const float distance =
      (data.CurrentSpeed * data.CurrentSpeed - data.InitialSpeed * data.InitialSpeed) /
          (2 * Acceleration) +
      Match3Config::BlockMoveSpeedDefault;
  data.MovingCurrentFrameDistance = std::min(
      distance - data.MovingTotalDistance, Match3Config::BlockSlidingMaxDistancePerFrame * seconds);
  // The uncapped distance is stored, so what the cap cut off is not caught up in later steps.
  data.MovingTotalDistance = distance;
}

/// Moves the view by this frame's distance, and answers whether that took it to its cell.
bool UpdatePosition(Node& view, const SlidingData& data) {
  const Vec2 step = EDirection4Util::ToVector2(data.MovingDirection);
  if (step == Vec2(0)) return true;
  const Vec2 target = IndexUtil::ToPositionIncludingSpawner(data.DstIndex);
  const Vec2 position =
      Vec2(view.LocalPosition()) + glm::normalize(step) * data.MovingCurrentFrameDistance;
  // Multiplying by the step makes past the target positive on both axes: moving by (0, -1) towards
  // y = 100, a position of 98 gives 2, and the unused axis gives 0, which passes too.
  const Vec2 beyond = (position - target) * step;
  const bool arrived = beyond.x >= 0 && beyond.y >= 0;
  view.SetLocalXY(arrived ? target : position);
  // The product of the components is 0 for a straight fall, so the tilt appears on diagonals: a
  // step of (1, -1) gives 35 degrees, (-1, -1) gives -35.
  view.SetRotation(arrived ? 0 : -DiagonalTiltDegrees * step.x * step.y);
  return arrived;
}

}  // namespace

BlockSlidingUpdater::BlockSlidingUpdater(int groupId)
    : _groupId(groupId), _slidingChecker(groupId), _movingObjects(StageData::BlockTotal) {
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    _slidingObjectStack.push_back(std::make_unique<SlidingObject>());
  }
}

void BlockSlidingUpdater::Reset() {
  while (!_sliders.empty()) {
    Match3Pool::Block()->Push(_sliders.back()->Target);
    ClearSlider(_sliders.size() - 1);
  }
  // The table still points at sliders that have gone back to the stack, and those must not be
  // found as blocks in flight.
  std::ranges::fill(_movingObjects, nullptr);
  _slowDownList.clear();
  _unsteppedTime = 0;
}

SlidingObject* BlockSlidingUpdater::GetObjectMovingTo(int index) const {
  return index >= 0 && index < std::ssize(_movingObjects) ? _movingObjects[index] : nullptr;
}

void BlockSlidingUpdater::Add(Ref<BlockObject> view, BlockDataPtr record, SlidingData data) {
  // The cached speed is -1 for a block that has none, which leaves the given speed standing.
  data.InitialSpeed = std::max(data.InitialSpeed, GetCachedSpeed(view->Id));
  if (_slidingObjectStack.empty()) _slidingObjectStack.push_back(std::make_unique<SlidingObject>());
  SlidingObject& slider = *_sliders.emplace_back(std::move(_slidingObjectStack.back()));
  _slidingObjectStack.pop_back();
  slider = {std::move(view), std::move(record), data};
  // The slider lives on the heap, so this pointer stays good while `_sliders` grows or shifts.
  _movingObjects.at(data.DstIndex) = &slider;
}

// Leaves the table of destinations alone: Arrive has already cleared the entry, and Reset clears
// the whole table afterwards.
void BlockSlidingUpdater::ClearSlider(size_t position) {
  *_sliders[position] = {};
  _slidingObjectStack.push_back(std::move(_sliders[position]));
  _sliders.erase(_sliders.begin() + position);
}

void BlockSlidingUpdater::UpdateSlowDownList() {
  for (SlidingSlowDownData& entry : _slowDownList) {
    // A landing speed of 100 starts with a force of 1; the first step raises it to about 1.316 and
    // takes a quarter of that, leaving about 99.67.
    entry.Force *= SlowDownForceAccelation;
    entry.Speed -= entry.Force * SlidingStep * 60;
  }
  std::erase_if(_slowDownList, [](const SlidingSlowDownData& entry) { return entry.Speed <= 0; });
}

float BlockSlidingUpdater::GetCachedSpeed(int id) {
  const auto entry = std::ranges::find(_slowDownList, id, &SlidingSlowDownData::Id);
  if (entry == _slowDownList.end()) return -1;
  const float speed = entry->Speed;
  _slowDownList.erase(entry);
  return speed;
}

void BlockSlidingUpdater::OnUpdate() {
  if (_sliders.empty() && _slowDownList.empty()) {
    // Leftover time is dropped when nothing moves, so the next fall does not begin with it.
    _unsteppedTime = 0;
    return;
  }
  // A frame of 0.01 seconds runs two steps and carries about 0.0017 over to the next frame.
  for (_unsteppedTime += Time::Delta(); _unsteppedTime >= SlidingStep;
       _unsteppedTime -= SlidingStep) {
    Step();
  }
}

void BlockSlidingUpdater::Step() {
  UpdateSlowDownList();
  // By position, since a block that moves sets the next one sliding.
  for (size_t position = 0; position < _sliders.size();) {
    if (Advance(*_sliders[position])) {
      ++position;
    } else {
      // The later sliders shift down by one, so the same position now holds the next one to
      // advance.
      ClearSlider(position);
    }
  }
}

bool BlockSlidingUpdater::Advance(SlidingObject& slider) {
  SlidingData& data = slider.Data;
  if (data.SkipSlidingTime > 0) {
    data.SkipSlidingTime = std::max(data.SkipSlidingTime - SlidingStep, 0.f);
    return true;
  }
  if (!data.IsStartToSlide) BeginHop(slider);
  UpdateSpeed(data, SlidingStep);
  if (!UpdatePosition(*slider.Target->GetNode(), data)) return true;

  // The block has to be back on the board first, since both the callbacks and the check for a next
  // cell work from its cell.
  Arrive(slider);
  if (slider.StopRequired()) {
    // A stopped slider skips Land, so its record is not set to IDLE here; what happens to the
    // block next is up to the callbacks.
    for (const auto& callback : slider.StopCallback) callback(&slider);
    return false;
  }
  const SlidingCheckerResult next = CheckSlide(data.DstIndex);
  if (next.IsSlidable) {
    ContinueTo(slider, next.DstIndex);
  } else {
    Land(slider);
  }
  return next.IsSlidable;
}

void BlockSlidingUpdater::BeginHop(SlidingObject& slider) {
  slider.Data.IsStartToSlide = true;
  const int source = slider.Data.SrcIndex;
  if (IndexUtil::IsOnBoard(source)) {
    // A new block starts as fast as the one it follows, so that a column falls as one.
    const bool isCradle = Match3::Spawners[_groupId]->Block->IsCradleIndex(source);
    // A speed of 0 is raised to the initial sliding speed if the block comes from another cell.
    Match3::BlockSliders[_groupId]->RequestSlidingAt(source,
                                                     isCradle ? slider.Data.CurrentSpeed : 0);
  }
  // The record still carries its old index, as Arrive writes the new one at the end of the hop.
  ObserverManager::Instance()->NotifyGroupOnlyByValue(
      EObserverKey::Match3BlockLocationUpdateBeginBySliding, _groupId, slider.TargetData->Index);
}

void BlockSlidingUpdater::Arrive(SlidingObject& slider) {
  const int cell = slider.Data.DstIndex;
  _movingObjects[cell] = nullptr;
  slider.Data.SrcIndex = cell;
  slider.TargetData->Index = cell;
  Match3::Blocks[_groupId]->SetBlockAt(cell, slider.Target, slider.TargetData);
  Match3::BusyIndex[_groupId]->SetAsNormal(cell, false);
}

void BlockSlidingUpdater::ContinueTo(SlidingObject& slider, int next) {
  SlidingData& data = slider.Data;
  const int reached = data.SrcIndex;
  data.DstIndex = next;
  data.MovingDirection = GravityController::GetMovingDirectionByIndex(reached, next);
  // Makes the next step begin a new hop, which asks for a block to fill the cell left behind.
  // Speed and totals are not reset, so a long fall keeps accelerating from cell to cell.
  data.IsStartToSlide = false;
  Match3::BusyIndex[_groupId]->SetAsBusy(reached, EBusyBy::WaitForSliding);
  Match3::BusyIndex[_groupId]->SetAsBusy(next, EBusyBy::SlidingBlock);
  Match3::Blocks[_groupId]->SetNullAt(reached);
  _movingObjects[next] = &slider;
}

void BlockSlidingUpdater::Land(const SlidingObject& slider) {
  const int cell = slider.Data.DstIndex;
  const float speed = slider.Data.CurrentSpeed;
  slider.TargetData->Status = EBlockStatus::IDLE;
  slider.Target->GetNode()->SetLocalPosition(IndexUtil::ToPosition(cell));
  _slowDownList.push_back({slider.Target->Id, speed, speed * InitialSlowDownShare});
  slider.Target->AnimateSpring(EDirection::Bottom);
  // Comes last, because the search for matches should find the block idle and in place, and a
  // slide it sets off can pick up the speed just stored.
  Match3::BlockSliders[_groupId]->SlideCompleteAt(cell);
}

}  // namespace Lumaris
