// One enemy's entry in the rejoin snapshot: "id:wave:x:y:type:hp:originHp:bonusReceived,".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Geometry.h"
#include "game/combat/enemies/EnemyData.h"

namespace Lumaris {

struct EnemyRejoinData {
  /// Nothing for a malformed entry. In co-op the position is mirrored into this client's view.
  static std::optional<EnemyRejoinData> ParseRejoinData(std::string_view entry);
  std::string ToString() const;

  int Id = -1;
  int Wave = 0;
  Vec2 Pos{};
  EnemyData Data;
};

}  // namespace Lumaris
