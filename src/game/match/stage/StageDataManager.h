// Holds the stage of the current match, until the next match replaces it.
#pragma once

#include <memory>

#include "game/framework/singletons/Singleton.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {

class StageDataManager : public Singleton<StageDataManager> {
 public:
  /// Throws when no stage has been loaded.
  static Lumaris::StageData& Current();

  /// From the stage_data sheet, for the mode now in force; outside the solo events it also sets the
  /// board size. A missing row is logged and gives a plain stage.
  void InitStageData(EStageDataType type);
  void SetStageData(std::unique_ptr<Lumaris::StageData> data) { StageData = std::move(data); }
  /// Reads the waves from their sheets.
  void UpdateDataByStatic();
  /// Generates the next phase of waves.
  void UpdateDefenceData();
  void Dispose() override;

  std::unique_ptr<Lumaris::StageData> StageData;
};

}  // namespace Lumaris
