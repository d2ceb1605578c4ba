// The levels of the computer opponent: how each chooses one move on board 1.
#pragma once

#include "engine/lifetime/Ref.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {

struct HintInfo;

enum class EAiBehaviour { None = 0, Swap = 1, Shuffle = 2 };

class AiPlayerBase : public Owner {
 public:
  virtual void SetUp() {}
  /// At most one move, on a stable board that can pay for it.
  virtual Task<> PlayRoutine() = 0;

 protected:
  /// Free, since the board has no move.
  Task<> ShuffleByNoMatchable();
  Task<> UseShuffleItem();
  /// Gives false at once if no tower lies next to a galaxy power block.
  Task<bool> MergeGalaxyPower();
};

/// Plays any of its five best moves.
class AiPlayerLevel1 : public AiPlayerBase {
 public:
  Task<> PlayRoutine() override;
};

/// Level 1, but only while it is well behind the player.
class AiPlayerLevelTutorial : public AiPlayerLevel1 {
 public:
  static constexpr float TutoAiTowerLevelSumPercent = 0.3f;

  Task<> PlayRoutine() override;
};

/// Level 1, which also pays for a shuffle when its move would do harm and it has time to spare.
class AiPlayerLevel2 : public AiPlayerBase {
 public:
  Task<> PlayRoutine() override;

 private:
  EAiBehaviour _lastBehaviour = EAiBehaviour::None;
};

/// Plays its best move, shuffles a poor board, and saves crowd attacks for a crowd.
class AiPlayerLevel3 : public AiPlayerBase {
 public:
  void SetUp() override { _skippedCount = 0; }
  Task<> PlayRoutine() override;

 private:
  bool ShouldWaitForCrowd(const HintInfo& hint) const;

  int _skippedCount = 0;
};

}  // namespace Lumaris
