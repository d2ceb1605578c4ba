// What the last reward or purchase changed, for the effects and result views that show it.
#pragma once

#include <array>

#include "game/server/records/Record.h"

namespace Lumaris::Models {

class Diff final : public IServerModel {
 public:
  enum class Type { Dia, Gold, CoopKey, Trophy, Tower };

  /// The changed towers, each {id, exp, updated, created}, with `exp` the cards gained. Null when
  /// the latest difference lists none.
  Json TowerDiff;

  void ParseData(const Json& data, EServerApi api = EServerApi::NotDefined) override;

  int GetCurrencyDiff(Type type) const;
  /// Gives a currency's change and zeroes it, so that it is shown once.
  int Consume(Type type);
  /// Takes a change that the latest difference does not hold, paid in another request, to be shown
  /// as the difference's own is.
  void Credit(Type type, int amount);
  /// Whether a difference changes any currency.
  static bool HasCurrency(const Json& data);

  /// The difference that a response carries, at its top or inside its reward; null without one.
  static Json Of(const Json& response);
  static int GetDiaDiff(const Json& data);
  static int GetGoldDiff(const Json& data);
  static int GetCoopKeyDiff(const Json& data);
  static int GetTrophyDiff(const Json& data);
  static int GetCurrencyDiff(const Json& data, std::string_view currencyName);

 private:
  std::array<int, 4> _currencyDiff{};
};

}  // namespace Lumaris::Models
