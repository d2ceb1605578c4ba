// The boss that clears the road ahead of it and downgrades the row or column beside it. Each client
// fires on its own board.
#pragma once

#include "base/Geometry.h"
#include "game/combat/bosses/EnemySkillBase.h"

namespace Lumaris {

class EnemyBossMortar final : public EnemySkillBase {
 public:
  struct StruckLine {
    /// -1 when the boss is beside no line.
    int Index = -1;
    bool IsRow = true;
  };

  EnemyBossMortar();

  /// The row or column that a boss at this local position on that segment fires along.
  static StruckLine GetStruckLine(Vec2 position, int lineIndex);

  /// Both clients number cells alike, so rows and columns are replayed as they come.
  void MortarAttackByRpc(const std::vector<int>& anchorIds, const std::vector<int>& tracerIds,
                         const std::vector<int>& cells, bool isRow);
  /// The same of boss `bossId` on board `groupId`, which may have left this side's copy of the road
  /// since: the strike is made if such a boss walks that road here or left it lately, and dropped
  /// otherwise.
  static void MortarAttackByRpc(int groupId, int bossId, const std::vector<int>& anchorIds,
                                const std::vector<int>& tracerIds, const std::vector<int>& cells,
                                bool isRow);

 private:
  void ParseData(const Json& info) override;
  Task<> Attack(int attackIndex) override;
  void RemoveObstaclesAndBlocks();
  /// Of the cells, those that could be downgraded.
  static std::vector<int> DowngradeBlocks(int groupId, const std::vector<int>& cells);
  static bool IsDowngradable(int groupId, int cell);
  static void DowngradeBlockByIndex(int groupId, int cell);
  void DisplayMortarEffect();
  /// What the owner struck, whether the boss still walks here or not.
  static void StrikeAsTold(int groupId, const std::vector<int>& anchorIds,
                           const std::vector<int>& tracerIds, const std::vector<int>& cells);
  Task<> DisplayBeam(Vec3 muzzle, int rotation, float length);
};

}  // namespace Lumaris
