// One enemy's entry in the rejoin snapshot: "id:wave:x:y:type:hp:originHp:bonusReceived,".
// A slowed enemy's entry is followed by one of its slow, "id:percent,", which a reader of the
// first kind alone skips, as it skips every entry of another count of fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/Geometry.h"
#include "game/combat/enemies/EnemyData.h"

namespace Lumaris {

struct EnemyRejoinData {
  /// Nothing for a malformed entry. In co-op the position is mirrored into this client's view.
  static std::optional<EnemyRejoinData> ParseRejoinData(std::string_view entry);
  std::string ToString() const;

  /// Between none and standing still.
  static bool IsSlow(float percent) { return percent > 0 && percent < 100; }
  /// The id and the percentage, or nothing for an entry of another kind.
  static std::optional<std::pair<int, float>> ParseSlow(std::string_view entry);
  static std::string SlowToString(int id, float percent);

  int Id = -1;
  int Wave = 0;
  Vec2 Pos{};
  EnemyData Data;
};

}  // namespace Lumaris
