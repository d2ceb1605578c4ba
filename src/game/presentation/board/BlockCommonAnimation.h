// The small motions of a block's picture, which leave the block itself where it is.
#pragma once

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/util/EDirection.h"

namespace Lumaris {

/// Moves its own node.
class BlockCommonAnimation : public Component {
 public:
  static constexpr float SkillSymbolMixTime = 0.5f;

  /// Spins the symbol in, or out of sight.
  static void AnimateSkillSymbolMix(Ref<Node> symbol, bool show);

  /// Nudges again and again, until `Clear`.
  void DisplayHint(EDirection direction);
  void DisplaySpring(EDirection direction);
  /// Ignored while another motion runs.
  void DisplayNotAbleToSwap(EDirection direction);
  /// Ends the motion, and puts the picture back at rest.
  void Clear();

 private:
  void OnDisable() override { Clear(); }
  Routine Hint(EDirection direction);
  Routine Spring(EDirection direction);
  Routine Shake(EDirection direction);
  void Rest();

  Routine _activeRoutine;
};

}  // namespace Lumaris
