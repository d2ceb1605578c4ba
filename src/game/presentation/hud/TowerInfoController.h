// Explains the tower that the player holds a finger on: lifts it, its targets and its bullets above
// a dimming, and has the HUD show its text.
#pragma once

#include <vector>

#include "engine/tasks/Task.h"
#include "game/match/Match3ControllerBase.h"
#include "game/presentation/hud/ITowerInfoFocusable.h"

namespace Lumaris {

class AnimationEffect;
class BlockObject;

class TowerInfoController : public Match3ControllerBase {
 public:
  void StopGameByMapTool() override { Dispose(); }
  void Dispose() override { _targets.clear(); }

  void DisplayTowerInfo(int blockIndex);
  /// Bullets and damage numbers stay lifted until they end.
  void HideTowerInfo();
  /// A target is an `ITowerInfoFocusable`.
  void AddTarget(Ref<Component> target);
  void RemoveTarget(Ref<Component> target);
  bool IsDisplayingBlock(Ref<BlockObject> block) const;
  bool IsDisplayingBlock(int blockObjectId) const;

  bool IsDisplaying = false;

 private:
  Task<> ShowMarker(int blockIndex);

  Ref<BlockObject> _target;
  Lease<AnimationEffect> _effect;
  std::vector<Ref<Component>> _targets;
};

}  // namespace Lumaris
