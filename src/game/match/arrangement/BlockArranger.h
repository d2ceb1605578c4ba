// Deals colours so that a board holds no ready match, but at least one move.
//
// It draws from this client's own random source: in a two-player match the result is sent.
#pragma once

#include <optional>
#include <vector>

#include "base/OrderedMap.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/board/EBlockType.h"

namespace Lumaris {

class BlockArranger : public Match3ControllerBase {
 public:
  /// One type a cell; empty when no arrangement was found.
  using Types = std::vector<EBlockType>;
  using Counts = OrderedMap<EBlockType, int>;

  static constexpr int InnerTryCount = 300;
  static constexpr int OuterTryCount = 10;

  /// Keeps the blocks that the stage fixes, and deals the rest at random.
  Types Arrange() const;
  /// Deals every colour equally often.
  Types ArrangeV2() const;
  /// Deals `withBlocks` onto the cells; all others stay `Random`. When no colour has three blocks,
  /// one or two blocks change colour. The dealt blocks make no line with those of `staying`, the
  /// blocks that stay where they are, by cell (`Random` where none stays).
  Types ArrangeWith(const std::vector<int>& requiredIndexes, Counts withBlocks,
                    const Types& staying = {}) const;
};

}  // namespace Lumaris
