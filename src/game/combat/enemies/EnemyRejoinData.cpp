/*
 * Writes enemies, and the slows and traps that last on them, as colon-separated text, and reads
 * them back. Each written entry ends with a comma, while the parsers take one entry and split it
 * only at colons. A wrong field count or a negative id yields nullopt.
 */
#include "game/combat/enemies/EnemyRejoinData.h"

#include <algorithm>
#include <iterator>

#include "base/Numbers.h"
#include "base/Text.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"

namespace Lumaris {
namespace {
// The order is that of the placeholders in `ToString`; `FieldCount` stays last, so that it equals
// 8.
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
  // `ToString` writes `Pos` unconverted, so the co-op conversion belongs to the reading side
  // alone.
  if (Match3Config::IsCoOpMode()) record.Pos = IndexUtil::ToLocalGroupPosition(record.Pos);
  record.Data.OriginHp = ToInt(fields[OriginHpField]);
  record.Data.BossHalfBonusReceived = ToInt(fields[BonusField]) == 1;
  return record;
}

std::string EnemyRejoinData::ToString() const {
  return Format("{0}:{1}:{2:0.00}:{3:0.00}:{4}:{5}:{6}:{7},", Id, Wave, Pos.x, Pos.y,
                ToInt(Data.Type), Data.Hp, Data.OriginHp, Data.BossHalfBonusReceived ? 1 : 0);
}

namespace {
// A name's index is its `EKind` value, so both orders must agree: "7:trap:1.50" gives id 7, kind 1
// and value 1.5.
constexpr std::string_view KindNames[] = {"slow", "trap"};
}

std::optional<EnemyRejoinData::Lasting> EnemyRejoinData::Lasting::Parse(std::string_view entry) {
  const std::vector<std::string> fields = Split(entry, ':');
  if (fields.size() != 3) return std::nullopt;
  const auto kind = std::ranges::find(KindNames, fields[1]);
  if (kind == std::end(KindNames)) return std::nullopt;
  const Lasting lasting{.Id = ToInt(fields[0]),
                        .Kind = static_cast<EKind>(kind - std::begin(KindNames)),
                        .Value = ToFloat(fields[2])};
  if (lasting.Id < 0 || !lasting.IsInBounds()) return std::nullopt;
  return lasting;
}

std::string EnemyRejoinData::Lasting::ToString() const {
  return Format("{0}:{1}:{2:0.00},", Id, KindNames[static_cast<int>(Kind)], Value);
}

// A slow of 100 is refused, but a trap of exactly `MaxTrapSeconds` passes. NaN fails either test.
bool EnemyRejoinData::Lasting::IsInBounds() const {
  if (Kind == EKind::Slow) return Value > 0 && Value < 100;
  return Value > 0 && Value <= MaxTrapSeconds;
}

}  // namespace Lumaris
