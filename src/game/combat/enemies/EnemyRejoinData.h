// One enemy's entry in the rejoin snapshot: "id:wave:x:y:type:hp:originHp:bonusReceived,".
// What lasts on an enemy follows its entry, an entry each, "id:slow:percent," or
// "id:trap:seconds,", which a reader of the first kind alone skips, as it skips every entry of
// another count of fields.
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

  /// A slow, in percent, or a trap's hold, in the seconds that it has left.
  struct Lasting {
    enum class EKind { Slow, Trap };
    static constexpr float MaxTrapSeconds = 60;

    /// Nothing for an entry of another kind, or a value beyond the kind's.
    static std::optional<Lasting> Parse(std::string_view entry);
    std::string ToString() const;
    /// Slowed, but walking; held, for a while.
    bool IsInBounds() const;

    int Id = -1;
    EKind Kind = EKind::Slow;
    float Value = 0;
  };

  int Id = -1;
  int Wave = 0;
  Vec2 Pos{};
  EnemyData Data;
};

}  // namespace Lumaris
