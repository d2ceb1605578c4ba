// Turns the player's gestures on the local board into swaps, switches and the tower info.
#pragma once

#include <functional>

#include "engine/tasks/Task.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/input/BlockTouchUpdater.h"

namespace Lumaris {

class BlockTouchController : public Match3SceneController<BlockTouchController> {
 public:
  /// Seconds of holding still.
  static constexpr float DisplayTowerInfoThreshold = 0.75f;

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override { _touchUpdater.Clear(); }

  void SetTouchEnable(bool enable) { IsTouchable = enable; }
  /// Touch works while the match is played, and while it is paused by a tutorial.
  bool IsTouchBlocked() const;

  /// In switch mode two taps choose two blocks to exchange, and drags do nothing.
  void SetSwitchMode(bool enable);
  /// One tap in switch mode.
  void Switch(int targetIndex);

  /// Calls back with the cell on which the pointer is next released. Replaces an earlier request.
  void DetectTouch(std::function<void(int)> callback);
  void CancelDetectTouch() { _detectTouchRoutine.Stop(); }

  bool IsTouchable = true;
  bool SwitchMode = false;
  int SwitchBlockLhs = -1;
  int SwitchBlockRhs = -1;

 private:
  void OnUpdate() override;
  void OnNoTouch();
  void OnTap(int index);
  void OnHold(int index);
  void OnSwap(const TouchResult& result);
  bool CanChooseForSwitch(int index) const;
  void OnSwitched(int lhs, int rhs);
  Routine DetectRoutine(std::function<void(int)> callback);

  BlockTouchUpdater _touchUpdater;
  Routine _detectTouchRoutine;
  bool _isHolding = false;
  bool _towerInfoDisplaying = false;
  double _holdBeginTime = 0;
  double _switchModeOnTime = 0;
};

}  // namespace Lumaris
