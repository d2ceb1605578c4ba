/*
 * Finds single rows by enum, key or product name, and turns prices in won into text for the
 * player's country. A price goes from the payment row to ConvertPrice, which picks the currency
 * and the amount from the exchange table, and then to ConvertPriceStyle, which lays them out. The
 * exchange table and the country code are read anew on each call, so a text made earlier does not
 * follow a later change.
 */
#include "game/data/statics/StaticsExtensions.h"

#include "base/Text.h"
#include "game/framework/app/VelmoraUtils.h"

namespace Velmora {
namespace StaticsExtensions {

std::shared_ptr<StaticBlockSkill> Get(const StaticTable<StaticBlockSkill>& table,
                                      Lumaris::EBlockSkillType type) {
  return table.Get(ToInt(type));
}

// Matches the Type column, not the key that the block skill lookup uses.
std::shared_ptr<StaticEnemy> Get(const StaticTable<StaticEnemy>& table, Lumaris::EEnemyType type) {
  return table.First([&](const StaticEnemy& row) { return row.Type == ToInt(type); });
}

std::string Get(const StaticTable<StaticSystem>& table, std::string_view key,
                std::string_view defaultValue) {
  const auto row = table.Get(key);
  // The default stands in for a missing row only; a row with an empty value gives that empty
  // value.
  return row ? row->Value : std::string(defaultValue);
}

int Get(const StaticTable<StaticSystem>& table, std::string_view key, int defaultValue) {
  const auto row = table.Get(key);
  return row ? ToInt(row->Value) : defaultValue;
}

std::shared_ptr<StaticPayment> GetByProductName(const StaticTable<StaticPayment>& table,
                                                std::string_view productName) {
  return table.First([&](const StaticPayment& row) { return row.ProductName == productName; });
}

std::string GetPriceString(const StaticPayment& payment) {
  // The exchange table is matched by text, so the number becomes a string first.
  return PriceExchangeExtension::ConvertPrice(std::to_string(payment.Price));
}

std::string GetOldPriceString(const StaticPayment& payment) {
  return PriceExchangeExtension::ConvertPrice(payment.OldPrice);
}

}  // namespace StaticsExtensions

namespace PriceExchangeExtension {

constexpr std::string_view WonSymbol = "₩", DollarSymbol = "$";

std::string ConvertPrice(std::string_view krwPrice) {
  const auto row = Statics::Instance()->PriceExchange.First(
      [&](const StaticPriceExchange& row) { return row.Kr == krwPrice; });
  // A price with no exchange row keeps its amount and is shown in won.
  if (!row) return ConvertPriceStyle(WonSymbol, krwPrice);
  const std::string country = ToLower(VelmoraUtils::CountryCode);
  // Indonesia's code is also the name of the key column, which holds no price.
  if (country == "id" || !row->HasKey(country))
    return ConvertPriceStyle(DollarSymbol, row->Item("us"));
  return ConvertPriceStyle(VelmoraUtils::GetCurrencyCodeByCountryCode(country), row->Item(country));
}

std::string ConvertPriceStyle(std::string_view prefix, std::string_view price) {
  // A comma marks a price that is already laid out, so it is not parsed again: "1,200" becomes "$
  // 1,200".
  if (Contains(price, ",")) return Format("{0} {1}", prefix, price);
  // A point asks for two decimals: "4.5" gives "$ 4.50", while "12000" gives "₩ 12,000". Text that
  // does not parse is shown as 0.
  return Format(Contains(price, ".") ? "{0} {1:#,##0.00}" : "{0} {1:#,##0}", prefix,
                ParseDouble(price).value_or(0));
}

}  // namespace PriceExchangeExtension
}  // namespace Velmora
