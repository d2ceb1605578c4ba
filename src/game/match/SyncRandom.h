// The random streams that both clients of a match draw from in step: new blocks, gauges, bosses.
//
// Each board's owner has one stream a column for blocks, and one a column for each of Solar and
// Switch in their deck. Draws are counted, so a client that lags behind can catch up.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "game/match/SubtractiveRandom.h"
#include "game/match/board/EBlockType.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

enum class EEnemyType;

class SyncRandom {
 public:
  /// More draws than any one stream could have fallen behind in an honest match.
  static constexpr int MaxTickGap = 100'000;

  /// Needs the board size and both players' cards.
  static void Init();
  /// `Init`, then on to where the rejoin snapshot's streams stood.
  static void Reinit();
  static int GetRandomSeed();

  /// `index` is the cell that the spawner feeds.
  static EBlockType GetSpawnBlock(int groupId, int index);
  /// Throws std::invalid_argument for any skill but Solar and Switch.
  static uint8_t GetGaugeData(int groupId, EBlockSkillType type, int index);
  /// Removes the drawn boss from the list.
  static EEnemyType GetRandomBoss(std::vector<EEnemyType>& enemies);

  /// Whether the other client's streams could really stand at `ticks`.
  static bool AreValidRemoteTicks(std::span<const int> ticks);
  /// Moves board 1's streams forward to `ticks`; impossible counts are logged and ignored.
  static void UpdateTicks(std::span<const int> ticks);
  static const std::vector<int>& LocalRandomBlockDataTick();

  static inline int RandomBossTick = 0;
  /// Draws taken from each stream, by the owner's actor number.
  static inline std::map<int, std::vector<int>> RandomBlockDataTick;

 private:
  static int AddOwner(int groupId, int seedBase);
  static int Draw(int owner, int stream, int count);
  static bool CanReach(int owner, std::span<const int> ticks);
  static void CatchUp(int owner, std::span<const int> ticks);

  static inline SubtractiveRandom randomBoss;
  static inline std::map<int, std::vector<SubtractiveRandom>> RandomBlockData;
  /// Each owner's first stream of a gauge skill.
  static inline std::map<int, std::map<EBlockSkillType, int>> RandomBlockDataArrayIndex;
};

}  // namespace Lumaris
