/*
 * After a delay, asks the group's HintFinder for one possible move and sets a hint on the block
 * that would move, holding that block's view until a touch, a reset event or a stop of the game
 * leads to StopHint.
 */
#include "game/match/finding/HintAdviser.h"

#include "base/Log.h"
#include "engine/tasks/Wait.h"
#include "game/framework/util/EDirection.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/HintScore.h"
#include "game/presentation/board/BlockObject.h"

namespace Lumaris {

void HintAdviser::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  ObserverManager::Instance()->Register(this, EObserverKey::Match3TouchDetected, groupId);
  ObserverManager::Instance()->Register(this, EObserverKey::Match3HintResetRequired, groupId);
}

void HintAdviser::Dispose() {
  StopHint();
  ObserverManager::Instance()->Unregister(this);
}

void HintAdviser::OnReceive(EObserverKey key, Hashtable& param) { StopHint(); }

Routine HintAdviser::ShowHintRoutine() {
  co_await WaitSeconds(DisplayHintTime);
  // Existence is enough here, so the search ends at its first move and computes no scores.
  const HintInfo hint = Match3::HintFinders[GroupId]->Find(true);
  if (hint.IsNull()) co_return;
  _hintBlock = Match3::Blocks[GroupId]->ViewAt(hint.SrcIndex);
  if (!_hintBlock) {
    Log::Warning("hint block is null - cannot display hint");
    co_return;
  }
  _hintBlock->SetHint(EDirectionUtil::GetDirectionAToB(hint.SrcIndex, hint.DstIndex));
}

void HintAdviser::StopHint() {
  if (_hintBlock) _hintBlock->StopHint();
  _hintBlock = {};
  // Needed even when no block is held, since the routine may still be waiting out its delay.
  StopRoutines();
}

}  // namespace Lumaris
