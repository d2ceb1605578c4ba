/*
 * Answers questions about a player level from its row in the UserClass table. The public readers
 * all go through RowOfLevel, so they share one fallback and one log line.
 */
#include "game/data/records/ShopRecords.h"

#include "base/Log.h"
#include "game/data/statics/Statics.h"

namespace Velmora {
namespace {

/// Never null: without even level 1, a row of zeros stands in.
std::shared_ptr<StaticUserClass> RowOfLevel(int level, std::string_view wanted) {
  const auto& table = Statics::Instance()->UserClass;
  if (const auto row = table.Get(level)) return row;
  // `wanted` brings its own leading space: level 99 with " gold" ends in "level - 99. return level
  // 1 gold".
  Log::Error("Statics::UserClass doesn't have the item of level - {}. return level 1{}", level,
             wanted);
  return table.Get(1, std::make_shared<StaticUserClass>());
}

}  // namespace

std::shared_ptr<StaticUserClass> StaticUserClass::GetDataByLevel(int level) {
  return RowOfLevel(level, "");
}

int StaticUserClass::GetWinTrophyCount(int level) { return RowOfLevel(level, " trophy")->Win; }

int StaticUserClass::GetLoseTrophyCount(int level) { return RowOfLevel(level, " trophy")->Lose; }

int StaticUserClass::GetWinGoldCount(int level) { return RowOfLevel(level, " gold")->GoldReward; }

}  // namespace Velmora
