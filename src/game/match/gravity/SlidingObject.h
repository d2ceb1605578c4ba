// A block in flight between two cells.
#pragma once

#include <functional>
#include <vector>

#include "engine/lifetime/Ref.h"
#include "game/framework/util/EDirection.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockData.h"

namespace Lumaris {

class BlockObject;

/// The speeds and totals run on from hop to hop, so a block keeps accelerating.
struct SlidingData {
  /// The first hop of a slide; `from` may be a spawner.
  static SlidingData Start(int from, int to, float initialSpeed);

  int SrcIndex = -1;
  int DstIndex = -1;
  EDirection MovingDirection = EDirection::None;
  float InitialSpeed = 0;
  float CurrentSpeed = 0;
  /// The pause that is left before it starts to move.
  float SkipSlidingTime = Match3Config::BlockSkipSlideTime;
  float MovingTotalDuration = 0;
  float MovingTotalDistance = 0;
  float MovingCurrentFrameDistance = 0;
  /// The hop has begun, and its source has been offered for refill.
  bool IsStartToSlide = false;
};

struct SlidingObject {
  /// Gets null when no block was on its way.
  using StopHandler = std::function<void(const SlidingObject*)>;

  bool StopRequired() const { return !StopCallback.empty(); }

  Ref<BlockObject> Target;
  BlockDataPtr TargetData;
  SlidingData Data;
  std::vector<StopHandler> StopCallback;
};

}  // namespace Lumaris
