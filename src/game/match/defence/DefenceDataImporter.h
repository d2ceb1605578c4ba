// Fills the defence data: its settings from a stage's JSON, its waves from the wave sheets.
// Where a sheet or a text repeats a key, the later entry wins.
#pragma once

#include "game/match/defence/DefenceData.h"

namespace Velmora {
class Json;
}

namespace Lumaris::DefenceDataImporter {

std::unique_ptr<DefenceData> ImportByJson(const Json& data);

void ImportNormalEnemyDataByStatic(std::map<int, DefenceEnemyData>& enemyData,
                                   std::map<int, DefenceEnemyBossData>& bossData,
                                   UnlimitedDefenceEnemyData& unlimitedData);
void ImportSingleChallengeDataByStatic(std::map<int, DefenceEnemyData>& data,
                                       UnlimitedDefenceEnemyData& unlimitedData);
void ImportCoOpEnemyDataByStatic(std::map<int, DefenceWaveData>& data,
                                 UnlimitedDefenceEnemyDataWave& unlimitedData);
void ImportSingleSupportDataByStatic(std::map<int, DefenceWaveData>& data,
                                     UnlimitedDefenceEnemyDataWave& unlimitedData);

// Readers of a row's additional data.
int GetBossSpawnTime(const Json& additionalData);
std::vector<DefenceEnemyData> GetChildDefenceEnemyData(int phase, const Json& additionalData);

// Readers of the wave rows that the map tool writes.
std::map<int, DefenceEnemyData> ParseDefenceEnemyData(const Json& rows);
std::vector<DefenceEnemyData> ParseChildrenDefenceEnemyData(const Json& rows);

}  // namespace Lumaris::DefenceDataImporter
