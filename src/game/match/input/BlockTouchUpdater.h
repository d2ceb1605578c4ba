// Reads the pointer once a frame and names the gesture on the board: a swap, a tap or a hold.
#pragma once

#include "base/Geometry.h"
#include "game/match/board/BlockData.h"

namespace Lumaris {

enum class ETouchStatus { None = 0, Swap = 1, Touch = 2, Drag = 3, DragEnd = 4, Hold = 5 };

/// A default-made result stands for "no gesture".
struct TouchResult {
  /// Where the gesture started.
  int OldIndex = -1;
  /// Where it points to.
  int NewIndex = -1;
  ETouchStatus Status = ETouchStatus::None;

  bool IsNull() const { return OldIndex == -1 && NewIndex == -1 && Status == ETouchStatus::None; }
};

/// One frame's sample of the pointer.
struct BlockTouchInfo {
  /// A pointer that is held still counts as `Moved`.
  enum class EPhase { Began = 0, Moved = 1, Ended = 3, None = 4 };

  bool IsNone() const { return Phase == EPhase::None; }

  EPhase Phase = EPhase::None;
  /// In the world.
  Vec2 Position{};
};

class BlockTouchUpdater {
 public:
  /// The drag, along either axis, that decides a swap.
  static constexpr float SwappableLength = 28;

  explicit BlockTouchUpdater(int groupId = 0) : GroupId(groupId) {}

  static BlockTouchInfo GetMouseTouch();
  /// Takes the gesture on by this frame's sample.
  TouchResult Detect(const BlockTouchInfo& touch);
  /// Ends the gesture; only a new touch starts the next.
  void Clear();

  int GroupId;

 private:
  bool CheckTouch(Vec2 position);
  bool CheckTouchOnDrag(Vec2 position);
  void OnTouchBegan(Vec2 position);
  void OnTouchMoved(Vec2 position);
  ETouchStatus OnTouchEnded(Vec2 position);
  void SetCurrTouchIndex(Vec2 position);
  bool CheckSwappableLength(Vec2 position) const;
  TouchResult GetTouchResult(const BlockTouchInfo& touch) const;

  /// The block that was last under the pointer.
  BlockDataPtr _touchedBlockData;
  /// Where the gesture began.
  Vec2 _prevPoint{};
  int _oldTouchIndex = -1;
  int _newTouchIndex = -1;
};

}  // namespace Lumaris
