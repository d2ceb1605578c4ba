// The snapshot from which a returning player rebuilds the running match.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/Bytes.h"
#include "game/Namespace.h"

namespace Lumaris {

/// Boards are keyed by actor number (`RelayHelper::GetActorNoByGroupId`), which survives a rejoin.
struct Match3RejoinData {
  using Texts = std::map<int, std::string>;

  static constexpr int CompressionBlockSize = 3;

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

  /// The running match, encoded.
  static Bytes CreateRejoinData();
  Bytes Encode() const;
  /// Null for anything but a whole snapshot of a two-player match with sizes in bounds.
  static std::shared_ptr<Match3RejoinData> Decode(ByteView bytes);

  /// Whether it holds the boards of these two actors.
  bool IsFor(int actorNumber, int otherActorNumber) const;

  /// Empty, and logged, when the key is missing.
  static std::string GetData(const Texts& texts, int key);

  auto Fields() {
    return std::tie(BlockData, ObstacleData, PointData, EnemyData, LineAnchors, LineTracers,
                    SkillData, RandomBossTick, RandomBlockDataTick, BlockIdTick);
  }
};

}  // namespace Lumaris
