// Lookups on single tables of the registry, and the display of real-money prices.
//
//   int limit = StaticsExtensions::GetSystem(StaticSystem::NicknameMaxLength, 8);
#pragma once

#include "game/combat/enemies/EnemyData.h"
#include "game/data/statics/Statics.h"

namespace Velmora {

namespace StaticsExtensions {

std::shared_ptr<StaticBlockSkill> Get(const StaticTable<StaticBlockSkill>& table,
                                      Lumaris::EBlockSkillType type);
std::shared_ptr<StaticEnemy> Get(const StaticTable<StaticEnemy>& table, Lumaris::EEnemyType type);

std::string Get(const StaticTable<StaticSystem>& table, std::string_view key,
                std::string_view defaultValue);
/// A value that is there but is no whole number gives 0, not the default.
int Get(const StaticTable<StaticSystem>& table, std::string_view key, int defaultValue);
/// Get on the registry's own system table.
template <typename T>
auto GetSystem(std::string_view key, const T& defaultValue) {
  return Get(Statics::Instance()->System, key, defaultValue);
}

/// The layout for a StageData::EStageDataType; empty when there is none.
std::string Get(const StaticTable<StaticStageData>& table, ScopedEnum auto type) {
  const auto row = table.First([&](const StaticStageData& row) { return row.Type == ToInt(type); });
  return row ? row->Data : "";
}

std::shared_ptr<StaticPayment> GetByProductName(const StaticTable<StaticPayment>& table,
                                                std::string_view productName);
std::string GetPriceString(const StaticPayment& payment);
std::string GetOldPriceString(const StaticPayment& payment);

}  // namespace StaticsExtensions

namespace PriceExchangeExtension {

/// A price in won, as it is shown in the player's country.
std::string ConvertPrice(std::string_view krwPrice);
std::string ConvertPriceStyle(std::string_view prefix, std::string_view price);

}  // namespace PriceExchangeExtension
}  // namespace Velmora
