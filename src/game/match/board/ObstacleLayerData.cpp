#include "game/match/board/ObstacleLayerData.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/match/Match3.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/board/ObstacleObject.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/rejoin/Match3RejoinData.h"

namespace Lumaris {

void ObstacleLayerData::InitObstacles(bool rejoin) {
  Data.assign(Data.size(), ObstacleData::Null());
  if (rejoin) InitWithRejoinData();
}

void ObstacleLayerData::InitWithRejoinData() {
  const std::string text = Match3RejoinData::GetData(Match3::RejoinData->ObstacleData,
                                                     RelayHelper::GetActorNoByGroupId(GroupId));
  if (text.empty()) return;
  for (const std::string& entry : Split(text, ',')) {
    const std::vector<std::string> parts = Split(entry, '-');
    if (parts.size() < 2) {
      Log::Error("[ObstacleLayerData] ReinitObstacles() - data should be over length 2");
      continue;
    }
    const int cell = ToInt(parts[0]);
    const auto type = static_cast<EObstacleType>(ToInt(parts[1]));
    if (!HasCell(cell) || type != EObstacleType::IceBox) {
      Log::Error("[ObstacleLayerData] Dropped an obstacle that cannot exist: {}", entry);
      continue;
    }
    Data[cell] = {cell, type, EObstacleStatus::IDLE, entry};
  }
}

std::string ObstacleLayerData::ToRejoinData() const {
  std::vector<std::string> entries;
  for (const ObstacleData& obstacle : Data) {
    if (obstacle.Type != EObstacleType::IceBox) continue;
    const auto iceBox =
        Match3::Obstacles[GroupId]->Layer->Item(obstacle.Index).As<ObstacleIceBox>();
    if (!iceBox) continue;
    // Without an exponent, whose sign would read as a separator.
    const std::string seconds = FormatNumber(iceBox->RemainTime(), "0.######");
    entries.push_back(Format("{0}-{1}-{2}", obstacle.Index, ToInt(obstacle.Type), seconds));
  }
  return Join(entries, ",");
}

void ObstacleLayerData::SetStatusAt(int index, EObstacleStatus status) {
  if (HasCell(index)) Data[index].Status = status;
}

}  // namespace Lumaris
