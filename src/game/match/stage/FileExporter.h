// Writes a stage map, for the map tool.
#pragma once

#include <string>

#include "base/Json.h"
#include "game/match/defence/WaveRecords.h"
#include "game/match/stage/StageData.h"

namespace Lumaris::FileExporter {

/// Writes the compact form to `path` + "_compressed" and the plain text to `path`. A failure is
/// logged and answered with false.
bool Export(const StageData& data, const std::string& path);

Json ExportSpawnerData(EBlockSpawnerLayout type, const StageData::SpawnerMap& spawners);
Json ExportDefenceData(const DefenceData& data);
Json ExportDefenceEnemyData(const DefenceEnemyData& data);
Json ExportDefenceCoOpData(const DefenceWaveData& data);
Json ExportDefenceEnemyBossData(const DefenceEnemyBossData& data);

}  // namespace Lumaris::FileExporter
