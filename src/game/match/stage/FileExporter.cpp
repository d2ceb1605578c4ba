/*
 * Turns a stage into a JSON map and writes it twice, in compact and in plain form. Export builds
 * the map through ExportStage, which calls the spawner and defence exporters for their parts and
 * leaves out block and gravity lists that hold nothing but defaults. The enemy, wave and boss
 * exporters are not part of that path; they each build one record for their caller, and enemies
 * and waves carry their children nested inside.
 */
#include "game/match/stage/FileExporter.h"

#include <algorithm>

#include "base/CompactJson.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/framework/util/EDirection.h"
#include "game/match/board/BlockTypeExtension.h"
#include "game/match/defence/DefenceData.h"

namespace Lumaris::FileExporter {
namespace {

/// The map tool writes every number as a text.
template <typename Number>
Json Decimal(Number value) {
  if constexpr (std::is_floating_point_v<Number>) {
    return NumberText(value);
  } else {
    // Enumerators and whole numbers share this branch: a type with the value 3 becomes the text
    // "3".
    return std::to_string(static_cast<int>(value));
  }
}

Json ExportChildren(const DefenceEnemyDataBase& data) {
  Json children = Json::Array();
  // Goes back through ExportDefenceEnemyData, which calls this again, down to an enemy with no
  // children, whose list is empty.
  for (const auto& child : data.ChildDefenceEnemyData) children.Add(ExportDefenceEnemyData(child));
  return children;
}

Json ExportStage(const StageData& data) {
  Json map = Json::Object({
      {"name", TrimQuotation(data.StageName)},
      {"spawnable_types", BlockTypeExtension::ToString(data.SpawnableTypes, ',')},
  });
  // One fixed cell makes the whole list necessary, since an entry's place is its cell: with 48
  // Random among 49, all 49 are written; with 49, none.
  if (std::ranges::count(data.BlockData, EBlockType::Random) < std::ssize(data.BlockData)) {
    Json blocks = Json::Array();
    for (const EBlockType type : data.BlockData) blocks.Add(Decimal(type));
    map.Set("blocks", blocks);
  }
  map.Set("spawner_data", ExportSpawnerData(data.SpawnerType, data.BlockSpawnerData));

  Json gravities = Json::Array();
  for (size_t cell = 0; cell < data.GravityData.size(); ++cell) {
    const EDirection gravity = data.GravityData[cell];
    // Bottom is the default and is left out; cell 12 with a direction of value 3 gives "12-3".
    if (gravity != EDirection::Bottom) gravities.Add(Format("{0}-{1}", cell, ToInt(gravity)));
  }
  if (gravities.Count() > 0) map.Set("gravities", gravities);
  // A stage without defence data still gets the key, filled with the values of a fresh
  // DefenceData.
  map.Set("defence_data", data.DefenceData ? ExportDefenceData(*data.DefenceData)
                                           : ExportDefenceData(DefenceData()));
  return map;
}

bool Write(const std::string& path, std::string_view content) {
  const std::error_code error = Files::Write(path, content);
  if (error) Log::Error("[FileExporter] Cannot write {}: {}", path, error.message());
  return !error;
}

}  // namespace

bool Export(const StageData& data, const std::string& path) {
  const Json map = ExportStage(data);
  // The compact file goes first, and if it fails the plain one is not tried; if the plain one
  // fails, the compact file stays.
  return Write(path + "_compressed", CompactJson::ToCompressedForm(map)) && Write(path, map.Dump());
}

Json ExportSpawnerData(EBlockSpawnerLayout type, const StageData::SpawnerMap& spawners) {
  Json entries = Json::Array();
  for (const auto& [index, list] : spawners) {
    // A Mixed layout gives an empty list here, and the empty test must come before front().
    if (type == EBlockSpawnerLayout::Mixed || list.empty()) continue;
    const BlockSpawnerData& spawner = list.front();
    if (!spawner.HasPredefinedType()) continue;
    entries.Add(Json::Object({
        {"index", Decimal(spawner.Index)},
        {"direction", Decimal(spawner.Gravity)},
        {"blocks", BlockTypeExtension::ToString(spawner.PredefinedTypes, ',')},
    }));
  }
  return Json::Object({{"type", Decimal(type)}, {"data", entries}});
}

Json ExportDefenceData(const DefenceData& data) {
  return Json::Object({
      {"initial_point", Decimal(data.InitialPoint)},
      {"initial_move_price", Decimal(data.InitialMovePrice)},
      {"move_price_delta", Decimal(data.MovePriceDelta)},
      {"initial_shuffle_price", Decimal(data.InitialShufflePrice)},
      {"shuffle_price_delta", Decimal(data.ShufflePriceDelta)},
      {"initial_rainbow_gauge_max", Decimal(data.InitialRainbowGaugeMax)},
      {"rainbow_gauge_max_delta", Decimal(data.RainbowGaugeMaxDelta)},
      {"4match_bonus_point", Decimal(data.Match4GalaxyPowerExp)},
      {"5match_bonus_point", Decimal(data.Match5GalaxyPowerExp)},
      {"boss_assemble_hp_scale", Decimal(data.BossAssembleHpScale)},
  });
}

Json ExportDefenceEnemyData(const DefenceEnemyData& data) {
  return Json::Object({
      {"wave", Decimal(data.Wave)},
      {"phase", Decimal(data.Phase)},
      {"type", Decimal(data.Type)},
      {"hp", Decimal(data.Hp)},
      {"repeat_count", Decimal(data.RepeatCount)},
      {"delay", Decimal(data.Delay)},
      {"point", Decimal(data.Point)},
      {"child_defence_data", ExportChildren(data)},
  });
}

// The wave itself has hp_delta and half_point, but its children are written as plain enemies,
// without them.
Json ExportDefenceCoOpData(const DefenceWaveData& data) {
  return Json::Object({
      {"id", Decimal(data.Id)},
      {"type", Decimal(data.Type)},
      {"hp", Decimal(data.Hp)},
      {"hp_delta", Decimal(data.HpDelta)},
      {"repeat_count", Decimal(data.RepeatCount)},
      {"delay", Decimal(data.Delay)},
      {"point", Decimal(data.Point)},
      {"half_point", Decimal(data.HalfPoint)},
      {"child_defence_data", ExportChildren(data)},
  });
}

Json ExportDefenceEnemyBossData(const DefenceEnemyBossData& data) {
  // The map's id is the boss's Phase.
  return Json::Object({
      {"id", Decimal(data.Phase)},
      {"type", Decimal(data.Type)},
      {"hp", Decimal(data.Hp)},
      {"spawn_time", Decimal(data.SpawnTime)},
      {"point", Decimal(data.Point)},
      {"half_point", Decimal(data.HalfPoint)},
  });
}

}  // namespace Lumaris::FileExporter
