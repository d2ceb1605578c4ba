// Moves a board's falling blocks, in steps of play time and from cell to cell, until they land.
#pragma once

#include <memory>
#include <vector>

#include "game/match/gravity/BlockSlidingChecker.h"
#include "game/match/gravity/SlidingObject.h"

namespace Lumaris {

class BlockSlidingUpdater {
 public:
  explicit BlockSlidingUpdater(int groupId);

  /// Returns every moving view to the pool.
  void Reset();
  void OnUpdate();

  void Add(Ref<BlockObject> view, BlockDataPtr record, SlidingData data);
  SlidingCheckerResult CheckSlide(int index) const { return _slidingChecker.Check(index); }
  bool IsIdle() const { return _sliders.empty(); }
  bool HasSlidingBlockAt(int index) const { return GetObjectMovingTo(index) != nullptr; }
  SlidingObject* GetObjectMovingTo(int index) const;

 private:
  /// A landed block's speed, kept for a few steps in case it falls on at once.
  struct SlidingSlowDownData {
    int Id;
    float Speed;
    float Force;
  };

  /// Moves every falling block by one step.
  void Step();
  void UpdateSlowDownList();
  float GetCachedSpeed(int id);
  /// False once the block has come to rest.
  bool Advance(SlidingObject& slider);
  void BeginHop(SlidingObject& slider);
  void Arrive(SlidingObject& slider);
  void ContinueTo(SlidingObject& slider, int next);
  void Land(const SlidingObject& slider);
  void ClearSlider(size_t position);

  int _groupId;
  BlockSlidingChecker _slidingChecker;
  /// In the order they started.
  std::vector<std::unique_ptr<SlidingObject>> _sliders;
  std::vector<std::unique_ptr<SlidingObject>> _slidingObjectStack;
  /// By destination: at most one block is ever on its way to a cell.
  std::vector<SlidingObject*> _movingObjects;
  std::vector<SlidingSlowDownData> _slowDownList;
  /// Play time that has passed since the last step.
  float _unsteppedTime = 0;
};

}  // namespace Lumaris
