/*
 * Picks the wave table that fits the current game mode and answers questions about bosses and
 * phases from it. `InitData` must run before a boss's half point is asked for, as that lookup uses
 * the table unchecked.
 */
#include "game/match/defence/DefenceData.h"

#include <stdexcept>

#include "game/combat/enemies/EnemyObject.h"
#include "game/match/Match3Config.h"
#include "game/match/defence/WaveData.h"
#include "game/match/stage/StageDataManager.h"

namespace Lumaris {
namespace {

std::unique_ptr<WaveDataBase> CreateWaveData() {
  // The first test that holds decides, so the order matters wherever two modes can both be true.
  if (Match3Config::IsPvpMode()) return std::make_unique<PvpWaveData>();
  if (Match3Config::IsCoOpMode()) return std::make_unique<CoopWaveData>();
  if (Match3Config::IsSingleSupportTower()) return std::make_unique<SingleSupportWaveData>();
  if (Match3Config::IsSingleChallengeMode()) return std::make_unique<SingleChallengeWaveData>();
  if (Match3Config::IsSingleMode()) return std::make_unique<SingleTestWaveData>();
  throw std::out_of_range("[DefenceData] unknown game type");
}

}  // namespace

DefenceData& CurrentDefenceData() { return *StageDataManager::Current().DefenceData; }

void DefenceData::InitData() {
  WaveData = CreateWaveData();
  WaveData->Init();
}

int DefenceData::GetEnemyHalfPointAt(const EnemyObject& target) const {
  return target.IsBoss() ? WaveData->GetEnemyHalfPointAt(target.WaveId) : 0;
}

int DefenceData::GetFirstWaveIdAtPhase(int phase) const {
  const auto* versus = dynamic_cast<const PvpWaveData*>(WaveData.get());
  // Phases exist only in the versus table; with another table, or none yet, the cast gives null
  // and the answer is -1.
  if (!versus) return -1;
  for (const auto& [wave, row] : versus->Data) {
    if (row.Phase == phase) return wave;
  }
  // No row has this phase, so the answer is the row count less one: 9 for ten rows, -1 for none.
  return static_cast<int>(versus->Data.size()) - 1;
}

}  // namespace Lumaris
