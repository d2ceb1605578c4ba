/*
 * Samples the pointer once a frame, lets the touch updater name the gesture, and passes it on as a
 * hold, a tap or a swap. A hold leaves the gesture running, while a tap or an accepted swap clears
 * it. In switch mode, taps fill the two chosen cells; the second choice marks both busy and starts
 * the exchange, whose callback frees them and leaves the mode. Waiting for a single release on a
 * cell runs apart from this, as a routine of its own.
 */
#include "game/match/input/BlockTouchController.h"

#include <array>
#include <utility>

#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BoardWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/input/Match3SwitchManager.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BoardLayer.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/TowerInfoController.h"

namespace Lumaris {
namespace {

/// The tap that turns switch mode on also ends outside the board, and must not cancel it.
constexpr double SwitchCancelGraceSeconds = 0.2;

void Post(EObserverKey key) { ObserverManager::Instance()->Notify(key); }

}  // namespace

void BlockTouchController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  // A new updater drops any half-made gesture and takes on this board's group, which is 0 by
  // default.
  _touchUpdater = BlockTouchUpdater(groupId);
  IsTouchable = true;
}

bool BlockTouchController::IsTouchBlocked() const {
  using enum GameManager::EStatus;
  const GameManager::EStatus status = GameManager::Instance()->Status;
  const bool runs =
      status == InGamePlaying || (status == InGamePause && TutorialManager::IsTutorial);
  return !IsTouchable || !runs;
}

void BlockTouchController::OnUpdate() {
  if (IsTouchBlocked()) return;
  const TouchResult result = _touchUpdater.Detect(BlockTouchUpdater::GetMouseTouch());
  if (result.IsNull()) return OnNoTouch();

  ObserverManager::Instance()->NotifyGroupOnly(EObserverKey::Match3TouchDetected, GroupId);
  // Returns before the gesture is cleared, because the same press may still grow into a swap.
  if (result.Status == ETouchStatus::Hold) return OnHold(result.OldIndex);
  _isHolding = false;
  if (result.Status == ETouchStatus::Touch) OnTap(result.NewIndex);
  // A drag made while the tower info shows is cleared without a swap, so it cannot become one
  // after the info is gone.
  if (result.Status == ETouchStatus::Swap && !_towerInfoDisplaying) {
    if (SwitchMode) return;
    OnSwap(result);
  }
  // Without this, a finished tap would keep two equal indexes and be reported as `Touch` again on
  // every later frame, even with no pointer down.
  _touchUpdater.Clear();
}

void BlockTouchController::OnNoTouch() {
  _isHolding = false;
  // The exchange hides the info once, not on every idle frame.
  if (std::exchange(_towerInfoDisplaying, false)) Match3::TowerInfo->HideTowerInfo();
}

void BlockTouchController::OnTap(int index) {
  if (!SwitchMode) return;
  // A release that found no block arrives as -1 and asks to leave switch mode instead of choosing
  // a cell.
  if (index >= 0) return Switch(index);
  const bool isDeliberate = Time::RealSinceStart() - _switchModeOnTime > SwitchCancelGraceSeconds;
  if (isDeliberate && !TutorialManager::IsTutorial) Post(EObserverKey::Match3BlockCancelSwitch);
}

void BlockTouchController::OnHold(int index) {
  if (SwitchMode) return;
  // Only the first frame of a hold starts the clock; any other gesture resets the flag. A hold
  // begun at 10.0 shows the info on the first frame after 10.75.
  if (!std::exchange(_isHolding, true)) _holdBeginTime = Time::SinceSceneLoad();
  if (_towerInfoDisplaying ||
      Time::SinceSceneLoad() - _holdBeginTime <= DisplayTowerInfoThreshold) {
    return;
  }
  _towerInfoDisplaying = true;
  Match3::TowerInfo->DisplayTowerInfo(index);
}

void BlockTouchController::OnSwap(const TouchResult& result) {
  // With `StableSwap` on, a swap on a moving board is dropped, not kept for later.
  if (Match3Config::StableSwap && !Match3::Stables[GroupId]->IsStable()) return;
  Match3SwapManager::Swap(GroupId, result.OldIndex, result.NewIndex);
}

void BlockTouchController::SetSwitchMode(bool enable) {
  // Both choices are forgotten on entering as well as on leaving, so a half-made pair never
  // carries over.
  SwitchBlockLhs = -1;
  SwitchBlockRhs = -1;
  SwitchMode = enable;
  Match3::Boards[GroupId]->Layer->RemoveSwitchBoardEffect();
  if (enable) _switchModeOnTime = Time::RealSinceStart();
}

bool BlockTouchController::CanChooseForSwitch(int index) const {
  if (!Match3SwitchManager::IsSwitchable(Match3::Blocks[GroupId]->DataAt(index))) return false;
  if (!Match3::Stables[GroupId]->IsStable()) return false;
  const bool isGuided =
      TutorialManager::IsSupportTowerTutorial() || TutorialManager::IsChallengeModeTutorial();
  return !isGuided || index == TutorialManager::Instance()->GetCurrentSceneTouchIndex();
}

void BlockTouchController::Switch(int targetIndex) {
  // A set `SwitchBlockRhs` means that an exchange is under way. After taps on cells 12 and 20, a
  // third tap is ignored until `SetSwitchMode` resets the pair.
  if (!CanChooseForSwitch(targetIndex) || SwitchBlockRhs != -1) return;
  if (targetIndex == SwitchBlockLhs) return Post(EObserverKey::Match3BlockCancelSwitch);
  Match3::Boards[GroupId]->Layer->DisplaySwitchBoardEffect(targetIndex);
  if (SwitchBlockLhs == -1) {
    SwitchBlockLhs = targetIndex;
    return Post(EObserverKey::Match3SwitchFirstBlockTouched);
  }

  SwitchBlockRhs = targetIndex;
  // The exchange works on copies, so a listener that calls `SetSwitchMode` during the next event
  // cannot turn the cells into -1.
  const std::array cells{SwitchBlockLhs, SwitchBlockRhs};
  Post(EObserverKey::Match3BlockPreSwitch);
  Match3::BusyIndex[GroupId]->SetAsBusy(cells, EBusyBy::Switching);
  PlayBoardSfx(GroupId, "sfx_change");
  Match3::Blocks[GroupId]->Switch(
      cells[0], cells[1], [self = Ref(this)](int lhs, int rhs) { self->OnSwitched(lhs, rhs); });
}

void BlockTouchController::OnSwitched(int lhs, int rhs) {
  Match3::Effects[GroupId]->DisplaySwitchEffect(lhs, rhs);
  Match3::Boards[GroupId]->Layer->RemoveSwitchBoardEffect();
  // Listeners are told before `SetSwitchMode` runs, while the mode and the two chosen cells can
  // still be read.
  Post(EObserverKey::Match3BlockPostSwitch);
  SetSwitchMode(false);
  // Both are freed before either looks for a match, which may take in the other.
  const auto busy = Match3::BusyIndex[GroupId];
  busy->SetAsNormal(std::array{lhs, rhs}, false);
  for (const int cell : {lhs, rhs}) {
    // The first cell's match may already have claimed the second, which is then busy again and
    // must not be freed under it.
    if (!busy->IsBusy(cell)) busy->SetAsNormal(cell, true);
  }
}

void BlockTouchController::DetectTouch(std::function<void(int)> callback) {
  CancelDetectTouch();
  _detectTouchRoutine = DetectRoutine(std::move(callback));
}

// The callback is taken by value, so the coroutine owns it while it waits. A release that gives no
// cell does not end the wait.
Routine BlockTouchController::DetectRoutine(std::function<void(int)> callback) {
  int cell = -1;
  co_await WaitFor([&cell] {
    const BlockTouchInfo touch = BlockTouchUpdater::GetMouseTouch();
    if (touch.Phase == BlockTouchInfo::EPhase::Ended)
      cell = IndexUtil::ToBoardIndex(touch.Position);
    return cell >= 0;
  });
  callback(cell);
}

}  // namespace Lumaris
