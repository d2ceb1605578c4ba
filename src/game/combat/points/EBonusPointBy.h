// Where bonus points come from, besides the kills.
#pragma once

namespace Lumaris {

enum class EBonusPointBy {
  SpecialBlockMatched = 0,
  CoinBlock = 1,
  GoldBlock = 2,
  BossEnemyHalfHp = 3
};

}  // namespace Lumaris
