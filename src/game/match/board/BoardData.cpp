/*
 * Draws the tile type of a boss reward and gives tile types their display names and sprites. The
 * list of names is made from the list of types, so an entry has the same position in both.
 */
#include "game/match/board/BoardData.h"

#include "engine/render/Sprite.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/util/RandomUtil.h"

namespace Lumaris::EBoardTypeUtil {

EBoardType GetBossRewardTileByRandom() {
  // The table has one entry, so a draw gives AttackDamageUpX2; the longer list below plays no part
  // in it.
  static constexpr EBoardType Rewards[] = {EBoardType::AttackDamageUpX2};
  return Rewards[RandomUtil::GetInt(0, std::size(Rewards))];
}

std::vector<EBoardType> GetAllBossRewardTileType() {
  return {EBoardType::AttackDamageUpX2, EBoardType::AttackDamageUpX3, EBoardType::AttackDamageUpX4,
          EBoardType::UpgradeToMaxLevel};
}

std::vector<std::string> GetAllBossRewardTileTypeString() {
  std::vector<std::string> names;
  for (const EBoardType type : GetAllBossRewardTileType()) names.push_back(ToNameString(type));
  return names;
}

std::string ToNameString(EBoardType type) {
  switch (type) {
    case EBoardType::Normal: return "일반";
    case EBoardType::AttackDamageUpX2: return "공격력X2";
    case EBoardType::AttackDamageUpX3: return "공격력X3";
    case EBoardType::AttackDamageUpX4: return "공격력X4";
    case EBoardType::UpgradeToMaxLevel: return "최대레벨";
    // Types without a case, such as NotExist, get an empty string.
    default: return {};
  }
}

Sprite ToSprite(EBoardType type) { return SpriteManager::Instance()->GetBoardSprite(type); }

}  // namespace Lumaris::EBoardTypeUtil
