// The snapshot of a running match that the player who stayed in its room sends the one who comes
// back to it, as the game writes it and the room service reads its outline.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/WireValue.h"

namespace Velmora {

/// Boards are keyed by actor number, which survives a rejoin. It travels compressed, as the second
/// value of the match event of its kind (`MatchRules::RejoinSnapshotEventKind`).
struct RejoinSnapshot {
  using Texts = std::map<int, std::string>;

  static constexpr int CompressionBlockSize = 3;
  /// Unpacked. The busiest match takes a small part of this.
  static constexpr size_t MaxSize = 256 * 1024;

  Texts BlockData;
  Texts ObstacleData;
  Texts PointData;
  Texts EnemyData;
  Texts LineAnchors;
  Texts LineTracers;
  /// By actor, then by the skill type's number.
  std::map<int, Texts> SkillData;
  int RandomBossTick = 0;
  std::map<int, std::vector<int>> RandomBlockDataTick;
  /// The lower actor's board and then the higher's, by column.
  std::vector<std::vector<int>> BlockIdTick;

  auto Fields() {
    return std::tie(BlockData, ObstacleData, PointData, EnemyData, LineAnchors, LineTracers,
                    SkillData, RandomBossTick, RandomBlockDataTick, BlockIdTick);
  }

  /// Whether a match event's payload offers a snapshot of the boards of these two actors, every
  /// layer of each and of no one else. What the boards hold is for the game to weigh.
  static bool IsOfferFor(const WireList& payload, int actorNumber, int otherActorNumber);
};

}  // namespace Velmora
