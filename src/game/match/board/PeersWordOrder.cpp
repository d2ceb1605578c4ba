#include "game/match/board/PeersWordOrder.h"

#include <utility>

#include "base/Log.h"
#include "game/match/board/BlockStableController.h"

namespace Lumaris {

void PeersWordOrder::Apply(std::function<void()> word, bool madeAtRest) {
  ++_told;
  if (!IsHolding()) return word();
  Hold({madeAtRest, [word = std::move(word)] {
          word();
          return Task<>();
        }});
}

void PeersWordOrder::ApplyAtRest(std::function<Task<>()> word) { ApplyHeld(std::move(word), true); }

void PeersWordOrder::ApplyHeld(std::function<Task<>()> word, bool madeAtRest) {
  ++_told;
  Hold({madeAtRest, std::move(word)});
}

void PeersWordOrder::Clear() {
  _running.Stop();
  _running = {};
  _held.clear();
  _hasOverflowed = false;
}

void PeersWordOrder::Hold(Word word) {
  if (_held.size() >= MaxHeld) {
    if (!std::exchange(_hasOverflowed, true)) {
      Log::Warning("[PeersWordOrder] More than {0} words of board {1} waited; the rest are dropped",
                   MaxHeld, _board.GroupId);
    }
    return;
  }
  _held.push_back(std::move(word));
  if (!_running.IsRunning()) _running = Spawn(_board, [this] { return MakeHeld(&_board); });
}

Task<> PeersWordOrder::MakeHeld(Ref<BlockStableController> board) {
  std::deque<Word>& held = board->PeersWords._held;
  while (!held.empty()) {
    // Checked before the first wait, so that a word told to a copy at rest is made in the same
    // frame, before a word that comes after it in the same packet.
    if (held.front().AtRest) {
      while (!board->IsStable()) {
        if (co_await board->AwaitStable()) co_return;
      }
    }
    const Word word = std::move(held.front());
    held.pop_front();
    co_await word.Make();
  }
  board->PeersWords._hasOverflowed = false;
}

}  // namespace Lumaris
