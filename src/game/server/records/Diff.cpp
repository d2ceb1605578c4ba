/*
 * Keeps the latest change in currencies and towers until a view has shown it. Of finds the
 * difference in a response, ParseData stores it, and views then read an amount or consume it. The
 * static getters work on any difference and leave the stored one alone.
 */
#include "game/server/records/Diff.h"

#include "base/Numbers.h"

namespace Lumaris::Models {

void Diff::ParseData(const Json& data, EServerApi api) {
  // A response without a difference leaves the earlier amounts and towers in place.
  if (data.IsNull()) return;
  const Json blocks = data["tower"]["blocks"];
  // Forgotten by a difference that lists none: a later reward must not show old towers.
  TowerDiff = blocks.IsArray() ? blocks : Json();
  // The order must match the Type enum, whose values index this array: Dia 0, Gold 1, CoopKey 2,
  // Trophy 3. Tower is 4, past the end, so the bounds checks below give 0 for it.
  _currencyDiff = {GetDiaDiff(data), GetGoldDiff(data), GetCoopKeyDiff(data), GetTrophyDiff(data)};
}

int Diff::GetCurrencyDiff(Type type) const {
  const auto index = static_cast<size_t>(type);
  return index < _currencyDiff.size() ? _currencyDiff[index] : 0;
}

int Diff::Consume(Type type) {
  const auto index = static_cast<size_t>(type);
  return index < _currencyDiff.size() ? std::exchange(_currencyDiff[index], 0) : 0;
}

// Replaces the stored amount and does not add to it: crediting 5 over 3 leaves 5.
void Diff::Credit(Type type, int amount) {
  const auto index = static_cast<size_t>(type);
  if (index < _currencyDiff.size()) _currencyDiff[index] = amount;
}

bool Diff::HasCurrency(const Json& data) {
  return GetDiaDiff(data) != 0 || GetGoldDiff(data) != 0 || GetCoopKeyDiff(data) != 0 ||
         GetTrophyDiff(data) != 0;
}

Json Diff::Of(const Json& response) {
  return response.Has("diff") ? response["diff"] : response["reward"]["diff"];
}

// The three gem balances are shown as one, so 10 from dia_ios and 5 from dia_free give 15.
int Diff::GetDiaDiff(const Json& data) {
  int sum = 0;
  for (const char* name : {"dia_google", "dia_ios", "dia_free"}) {
    sum = SaturatingAdd(sum, GetCurrencyDiff(data, name));
  }
  return sum;
}

int Diff::GetGoldDiff(const Json& data) { return GetCurrencyDiff(data, "gold"); }

int Diff::GetCoopKeyDiff(const Json& data) { return GetCurrencyDiff(data, "coop_key"); }

int Diff::GetTrophyDiff(const Json& data) { return GetCurrencyDiff(data, "trophy"); }

int Diff::GetCurrencyDiff(const Json& data, std::string_view currencyName) {
  return data["attr"]["currency"].GetInt(currencyName);
}

}  // namespace Lumaris::Models
