/*
 * Loads the stage for a match and passes wave updates on to its defence data. `InitStageData` or
 * `SetStageData` has to come first, as the other calls work on the stage they leave behind.
 */
#include "game/match/stage/StageDataManager.h"

#include <stdexcept>

#include "base/Log.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/stage/FileImporter.h"
#include "game/server/records/AccountRecords.h"

namespace Lumaris {

// The reference lasts only until the stage is replaced or disposed of, so fetch it anew instead of
// keeping it.
StageData& StageDataManager::Current() {
  const auto& stage = Instance()->StageData;
  if (!stage) throw std::logic_error("No stage is loaded");
  return *stage;
}

void StageDataManager::InitStageData(EStageDataType type) {
  // A solo event sets its own size, and leaves it behind for the next match.
  if (!Match3Config::IsSoloEvent()) {
    // Comes before the import, which lays the stage out for the size in force.
    Match3Config::UpdateBoardSize(Match3Config::DefaultRowCount, Match3Config::DefaultColCount);
  }
  const std::string map = StaticsExtensions::Get(Statics::Instance()->StageData, type);
  StageData = FileImporter::ImportByJsonData(map, true);
}

void StageDataManager::UpdateDataByStatic() {
  if (!StageData) {
    Log::Error("StageData is null");
    return;
  }
  StageData->DefenceData->UpdateDataByStatic();
}

void StageDataManager::UpdateDefenceData() {
  Log::Info("UpdateDefenceData");
  Current().DefenceData->UpdateDefenceData();
}

void StageDataManager::Dispose() {
  Log::Info("[TEST] StageDataManager::Dispose");
  StageData.reset();
  Singleton::Dispose();
}

}  // namespace Lumaris
