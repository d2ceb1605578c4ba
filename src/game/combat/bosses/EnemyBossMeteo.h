// The boss that turns plain blocks into meteors. Each client picks the cells of its own board.
#pragma once

#include <cstdint>

#include "game/combat/bosses/EnemySkillBase.h"

namespace Lumaris {

class EnemyBossMeteo final : public EnemyCellSkillBase {
 public:
  EnemyBossMeteo();

  void CreateMeteoBlockByRpc(const std::vector<uint8_t>& cells) const;
  /// The owner of board `groupId` turned these cells with boss `bossId`, which may have left this
  /// side's copy of the road since: the cells turn if such a boss walks that road here or left it
  /// lately, and the word is dropped otherwise.
  static void CreateMeteoBlockByRpc(int groupId, int bossId, const std::vector<uint8_t>& cells);

 private:
  static Task<> CreateMeteoBlock(int groupId, int bossId, std::vector<int> targets);
  /// The cells told of meanwhile, once the board rests.
  static void Replay(int groupId, std::vector<int> cells);

  void ParseData(const Json& info) override;
  int CountSpoiledCells() const override;
  Task<> Attack(int attackIndex) override;
  std::vector<int> GetCandidates() const;
  void AvoidAllBoxOnFirstRowCase(std::vector<int>& candidates) const;
};

}  // namespace Lumaris
