// The owner's words of its board, made on the copy in the order told.
//
// The copy replays most of its owner's words at once, settling or not, as the owner made them: a
// swap. A few the owner makes only on a board at rest, and the copy makes them at rest too: a
// shuffle, a galaxy power block, a boss's boxes, meteors or mortar strike. Such a word holds every
// word told after it until it is made, and a swap that the owner made at rest, once held, waits for
// rest as well. Replayed past it, a swap was made on a board that its owner's had already left, or
// a block fell into a cell that its owner's shuffle had filled otherwise, and the copy kept a board
// of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "engine/lifetime/Ref.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {

class BlockStableController;

class PeersWordOrder {
 public:
  /// An honest owner tells a few words while its copy settles; a rogue's flood past this is
  /// dropped, so that it holds neither memory nor the copy without bound.
  static constexpr size_t MaxHeld = 64;

  explicit PeersWordOrder(BlockStableController& board) : _board(board) {}

  /// Makes `word` now, or as soon as the words told before it are made: then on the board at rest
  /// if `madeAtRest`, as its owner made it.
  void Apply(std::function<void()> word, bool madeAtRest = false);
  /// Starts `word` on the board at rest, once the words told before it are made; the words told
  /// after it wait for the end of the task that it starts.
  void ApplyAtRest(std::function<Task<>()> word);
  /// Holds `word` behind the words told before it, even where none waits, and the words told after
  /// it behind the end of the task that it starts; on the board at rest if `madeAtRest`.
  void ApplyHeld(std::function<Task<>()> word, bool madeAtRest);
  /// Whether a word waits, or is being made.
  bool IsHolding() const { return _running.IsRunning() || !_held.empty(); }
  /// How many words have been told, made, held or dropped: a word that waits is the last told as
  /// long as this stays what it was just after it.
  size_t Told() const { return _told; }
  /// Forgets the words that wait: the board is built anew or done with.
  void Clear();

 private:
  struct Word {
    bool AtRest;
    std::function<Task<>()> Make;
  };

  void Hold(Word word);
  /// Runs for `board`, whose order this is, and ends with it.
  static Task<> MakeHeld(Ref<BlockStableController> board);

  BlockStableController& _board;
  std::deque<Word> _held;
  Task<> _running;
  bool _hasOverflowed = false;
  size_t _told = 0;
};

}  // namespace Lumaris
