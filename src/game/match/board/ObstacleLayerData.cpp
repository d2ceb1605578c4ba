#include "game/match/board/ObstacleLayerData.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "game/combat/bosses/EnemyBossBox.h"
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
  // The other client's word, read as far as the game could have written it: an ice box with the
  // time it has left, the first entry of a cell, and no more of them than the chill boss keeps
  // boxed at once. One without a time had no view to thaw it, and stood for good, so that a
  // snapshot that named every cell left the board without a match or a slide for the rest of it.
  int iceLeft = EnemyBossBox::MostBoxedCells(false);
  for (const std::string& entry : Split(text, ',')) {
    const std::vector<std::string> parts = Split(entry, '-');
    if (parts.size() < 2) {
      Log::Error("[ObstacleLayerData] ReinitObstacles() - data should be over length 2");
      continue;
    }
    const std::optional<int> cell = parts.size() == 3 ? ParseInt(parts[0]) : std::nullopt;
    const std::optional<int> type = parts.size() == 3 ? ParseInt(parts[1]) : std::nullopt;
    if (!cell || !type || !HasCell(*cell) || *type != ToInt(EObstacleType::IceBox) ||
        !ParseFloat(parts[2]) || Data[*cell].IsNotNull() || iceLeft <= 0) {
      Log::Error("[ObstacleLayerData] Dropped an obstacle that cannot exist: {}", entry);
      continue;
    }
    --iceLeft;
    Data[*cell] = {*cell, EObstacleType::IceBox, EObstacleStatus::IDLE, entry};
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
