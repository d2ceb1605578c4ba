// A stage: the board's layout, the colours it deals, its spawners and its defence data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/ObstacleData.h"
#include "game/match/stage/BlockSpawnerData.h"

namespace Velmora {
class Json;
}

namespace Lumaris {

class DefenceData;

class StageData {
 public:
  enum class EStageDataType {
    Normal = 1,
    TutorialFirstGame = 2,
    TutorialGalaxyPower = 3,
    TutorialSupportTower = 4,
    TutorialChallengeMode = 5,
  };
  using SpawnerMap = OrderedMap<int, std::vector<Lumaris::BlockSpawnerData>>;

  // The board size of the current match; `Match3Config::UpdateBoardSize` sets it.
  static inline int RowCount = Match3Config::DefaultRowCount;
  static inline int ColCount = Match3Config::DefaultColCount;
  static inline int BlockTotal = Match3Config::DefaultRowCount * Match3Config::DefaultColCount;
  static constexpr int BlockTypeCount = 5;

  explicit StageData(std::string stageName = {});
  ~StageData();

  /// A playable empty stage.
  void InitForMapEditor();
  /// The start of an import: no tiles and no spawnable types yet.
  void InitForMapEditorLoad();
  /// Lays the stage out anew, all random and normal, for the board size now in force.
  void UpdateBoardSize();
  void Dispose();

  /// One spawner above each column, unless the stage has spawners already.
  void SetDefaultBlockSpawner();
  void SetCustomBlockSpawner(const Json& data);
  void SetSpawnableTypes(std::vector<EBlockType> types) { SpawnableTypes = std::move(types); }
  /// The five deck colours.
  void SetDefaultSpawnableTypes();
  EBlockType GetBlockTypeByRandom() const;

  // A cell beyond the layout reads as a normal tile with a random block.
  EBoardType GetBoardTypeAt(int index) const;
  void SetBoardTypeAt(int index, EBoardType type);
  EBlockType GetBlockTypeAt(int index) const;
  void SetBlockTypeAt(int index, EBlockType type);
  /// Stages carry no obstacles.
  EObstacleType GetObstacleTypeAt(int) const { return EObstacleType::NotDefined; }

  void SetAllRandomBlocks();
  void SetAllNormalBoards();
  void SetDefaultGravity();

  std::vector<EBoardType> BoardData;
  std::vector<EBlockType> BlockData;
  std::vector<EDirection> GravityData;
  std::unique_ptr<Lumaris::DefenceData> DefenceData;
  std::vector<EBlockType> SpawnableTypes;
  /// By spawner index.
  SpawnerMap BlockSpawnerData;
  EBlockSpawnerLayout SpawnerType{};
  std::string StageName;

 private:
  void AddEdgeSpawners(EBlockSpawnerSide side);
};

using EStageDataType = StageData::EStageDataType;

}  // namespace Lumaris
