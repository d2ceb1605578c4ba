// The snapshot of a running match that the player who stayed in its room sends the one who comes
// back to it, as the game writes it and the room service reads its outline.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

  /// The boards of a match and what they may hold, as the game has them.
  static constexpr int BoardCount = 2;
  static constexpr int BoardRows = 5, BoardColumns = 6;
  static constexpr int CellCount = BoardRows * BoardColumns;
  /// For each column: the blocks' stream, and one for each of the two gauge skills.
  static constexpr size_t MaxStreamsPerBoard = 3 * BoardColumns;
  static constexpr int MaxBlockId = 1'000'000;
  /// The furthest that a random stream's counter may be from its start.
  static constexpr int MaxTickGap = 100'000;
  /// Skills are numbered from 1 to this.
  static constexpr int SkillTypeCount = 50;
  /// The kinds of block that a board may hold: the colours, a galaxy power and a meteor.
  static constexpr int FirstColourKind = 1, LastColourKind = 6, GalaxyPowerKind = 11,
                       MeteorKind = 301;
  static constexpr int MaxBlockLevel = 7;
  static constexpr int MaxGalaxyPower = 1'000'000;
  static constexpr float MaxBoxSeconds = 3600;
  /// The entries that may follow a block in its cell's text.
  static constexpr int IceBoxEntry = 1, GaugeEntry = 2, HackedBoxEntry = 3;

  /// One cell of a board's text: "0" when empty, else id-kind[-level[-galaxy]], then any
  /// ":entry-value" lines, each ending in a line break; an entry of no known number is passed over.
  struct BlockToken {
    int Id = 0;
    int Kind = 0;
    int Level = 1;
    int GalaxyPower = 1;
    std::optional<float> IceBoxSeconds;
    std::optional<int> Gauge;
    std::optional<float> HackedBoxSeconds;

    /// Nothing for an empty cell.
    static std::optional<BlockToken> Read(std::string_view token);
    /// A block of a kind, level and galaxy power that a board can hold, boxed no longer than a
    /// box lasts.
    bool CanExist() const;
  };

  /// Whether the text has a token for each of `cellCount` cells, and only blocks that can exist.
  static bool IsBoardText(std::string_view text, int cellCount = CellCount);
  /// The snapshot of two boards with every layer of each, their counters and sizes in bounds: one
  /// that the game can rebuild a match from. The layers' other texts are weighed by those who read
  /// them, and the game takes whatever they say.
  bool IsWhole() const;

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
  /// layer of each and of no one else, that is whole (`IsWhole`): the one that the game of the
  /// player who comes back rebuilds its match from. One that this game refuses is no offer of the
  /// match, or a stayer could offer it and have the returner's going taken for its own.
  static bool IsOfferFor(const WireList& payload, int actorNumber, int otherActorNumber);
};

}  // namespace Velmora
