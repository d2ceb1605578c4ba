// How far the copy of the peer's board believes the peer's word of that board.
//
// The copy replays the peer's swaps itself, from the same blocks and the same random streams, so
// where it has missed nothing its own blocks are the peer's. It can miss a swap only by being told
// of it while it still settles a matched swap before, or by finding its cells not free, and it may
// have gone otherwise than its owner in a matched swap's cascade; one such swap for each matched
// swap that it replayed. Only then does it take the word's blocks, and no more towers than the
// swaps that it missed could have built: the word's towers, highest first, each against the copy's
// of the same rank, raise the copy by no more levels in all than those swaps' matches, and the
// rest of each is the sender's, not the board's. The towers of the copy are the ones that defend
// its owner's road. A copy that parted from its owner's board so comes back to it with the owner's
// next words, its towers a few levels a word. Where the word's tower is lower than the copy's, the
// copy takes the lower level, which gives the sender nothing. A copy rebuilt from a return's
// snapshot, which is the other's word already, takes the next word whole.
//
// The authority boxes the towers of the other's board on its copy at once, and the owner boxes its
// own only once told, at its next rest: the swaps that the owner made in between were made without
// the boxes, and the copy replays them with the boxes on, a swap of a boxed cell not at all. So
// for the next words that differ from the copy, as many as such swaps can be, the copy counts a
// swap missed. Without it, the old master's board parted from its copy on the new master for good
// once the new one's boss boxed it, and every later word of the owner's was refused.
#pragma once

#include "game/match/board/BlockStatus.h"

namespace Lumaris {

class BlockWrapper;

class PeersCopyTrust {
 public:
  /// Of the tower levels in all that one missed swap can build: its own match and two more that
  /// its refill sets off.
  static constexpr int LevelsAMissedSwapBuilds = 3;
  /// Of the attack multiplier in all: a galaxy power merge adds 1, and a match over a bonus tile
  /// at most 4.
  static constexpr int PowerAMissedSwapAdds = 4;
  /// Of the owner's swaps made while the word of boxes was on its way and its board came to rest:
  /// a round trip's worth.
  static constexpr int WordsABoxCrosses = 2;

  /// A swap of the peer's that the copy replayed made a match, whose removal and refill the copy
  /// now settles.
  void OnMatchedReplay() { _settlingMatch = true; }
  /// A swap of the peer's comes, to a copy that is still moving or cannot move its cells. One such
  /// swap for each matched swap that the copy was settling may have gone otherwise there.
  void OnReplay(bool asTold);
  /// The copy was rebuilt from a return's snapshot.
  void OnRebuilt() { _rebuilt = true; }
  /// This side boxed the copy on its own decision, which the owner has yet to hear of.
  void OnBoxedHere() { _wordsAfterBoxes = WordsABoxCrosses; }
  /// What the copy, resting, brings its blocks to on `word` of the peer's board: the word, or its
  /// own blocks with the word's lower levels. It answers once for each word, which settles what
  /// the copy had missed.
  BlockStatus Believe(const BlockStatus& word, BlockWrapper& copy);

  int MissedSwaps() const { return _missedSwaps; }

 private:
  /// The word with its towers raised over the copy's by no more than `missed` swaps could have.
  static BlockStatus Bounded(const BlockStatus& word, const BlockWrapper& copy, int missed);
  static bool Differs(const BlockStatus& word, const BlockWrapper& copy);

  bool _settlingMatch = false;
  bool _rebuilt = false;
  int _missedSwaps = 0;
  int _wordsAfterBoxes = 0;
};

}  // namespace Lumaris
