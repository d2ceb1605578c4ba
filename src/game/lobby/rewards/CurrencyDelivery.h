// What a counter needs to follow a reward that is flying towards it.
/// The names in the tables of the three `LobbyCurrencyUpdate...` events.
#pragma once

#include "base/Numbers.h"
#include "game/Namespace.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/framework/events/Hashtable.h"

namespace Lumaris {

namespace CurrencyDelivery {

inline constexpr const char* KeyType = "type";
inline constexpr const char* KeyCount = "count";
inline constexpr const char* KeyProgress = "progress";

inline CurrencyRewardType TypeOf(const Hashtable& param) {
  return param.Get(KeyType, CurrencyRewardType::NotDefined);
}
inline int CountOf(const Hashtable& param) { return param.Get(KeyCount, 0); }
inline float ProgressOf(const Hashtable& param) { return param.Get(KeyProgress, 0.f); }

}  // namespace CurrencyDelivery

/// A count before and after a delivery.
struct OldAndNewValue {
  /// For an account that already holds the `count` on its way.
  static OldAndNewValue Reaching(int64_t current, int count) {
    return {SaturatingSubtract(SaturateToInt(current), count), SaturateToInt(current)};
  }

  /// Once that share has arrived.
  int At(float progress) const {
    const auto distance = static_cast<float>(int64_t{New} - Old);
    return SaturateToInt(int64_t{Old} + TruncateToInt(distance * progress));
  }

  int Old = 0;
  int New = 0;
};

}  // namespace Lumaris
