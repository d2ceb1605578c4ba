#include "game/combat/enemies/EnemyRejoinData.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"

namespace Lumaris {
namespace {
enum EField {
  IdField,
  WaveField,
  XField,
  YField,
  TypeField,
  HpField,
  OriginHpField,
  BonusField,
  FieldCount
};
}

std::optional<EnemyRejoinData> EnemyRejoinData::ParseRejoinData(std::string_view entry) {
  const std::vector<std::string> fields = Split(entry, ':');
  if (fields.size() != FieldCount) return std::nullopt;

  EnemyRejoinData record{
      .Id = ToInt(fields[IdField]),
      .Wave = ToInt(fields[WaveField]),
      .Pos = {ToFloat(fields[XField]), ToFloat(fields[YField])},
      .Data = {static_cast<EEnemyType>(ToInt(fields[TypeField])), ToInt(fields[HpField])}};
  if (record.Id < 0) return std::nullopt;
  if (Match3Config::IsCoOpMode()) record.Pos = IndexUtil::ToLocalGroupPosition(record.Pos);
  record.Data.OriginHp = ToInt(fields[OriginHpField]);
  record.Data.BossHalfBonusReceived = ToInt(fields[BonusField]) == 1;
  return record;
}

std::string EnemyRejoinData::ToString() const {
  return Format("{0}:{1}:{2:0.00}:{3:0.00}:{4}:{5}:{6}:{7},", Id, Wave, Pos.x, Pos.y,
                ToInt(Data.Type), Data.Hp, Data.OriginHp, Data.BossHalfBonusReceived ? 1 : 0);
}

std::optional<std::pair<int, float>> EnemyRejoinData::ParseSlow(std::string_view entry) {
  const std::vector<std::string> fields = Split(entry, ':');
  if (fields.size() != 2) return std::nullopt;
  const int id = ToInt(fields[0]);
  const float percent = ToFloat(fields[1]);
  if (id < 0 || !IsSlow(percent)) return std::nullopt;
  return std::pair(id, percent);
}

std::string EnemyRejoinData::SlowToString(int id, float percent) {
  return Format("{0}:{1:0.00},", id, percent);
}

}  // namespace Lumaris
