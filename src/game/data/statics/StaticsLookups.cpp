/*
 * Answers rule questions from the tables: what a skill's rareness is, what a class needs or costs,
 * which box, payment or event applies. Nearly all are a key lookup or a search with a condition,
 * and a miss comes back as a null row, an empty list or a fallback number, so callers have to
 * check. The fallbacks differ between methods that look alike.
 */
#include "base/Log.h"
#include "game/data/statics/Statics.h"
#include "game/server/ServerModel.h"

namespace Velmora {

std::shared_ptr<StaticBlockSkill> Statics::GetBlockSkillType(EBlockSkillType type) const {
  return BlockSkill.Get(ToInt(type));
}

Statics::EBlockSkillRareness Statics::GetBlockSkillRarenessBySkillType(EBlockSkillType type) const {
  const auto row = GetBlockSkillType(type);
  // A missing row goes in as -1, and a number that EnumFromInt cannot place ends as NotDefined.
  return EnumFromInt<EBlockSkillRareness>(row ? row->Rareness : -1)
      .value_or(EBlockSkillRareness::NotDefined);
}

int Statics::GetRequiredDeckCountByClass(EBlockSkillRareness rareness, int currentLevel) const {
  // The row is found by the class it leads to: level 3 looks for NextClass 4. The sum is made in
  // 64 bits, so the greatest int does not overflow.
  const auto row =
      BlockLv.First([&](const auto& row) { return row.NextClass == int64_t{currentLevel} + 1; });
  return row ? row->GetDeckCountByRareness(rareness) : -1;
}

int Statics::GetPriceToUpgradeDeckByClass(EBlockSkillRareness rareness, int nextLevel) const {
  // Takes the level to be reached, unlike the deck count above: nextLevel 4 reads the row with key
  // 3.
  const auto row = BlockLv.Get(int64_t{nextLevel} - 1);
  return row ? row->GetPriceToUpgradeDeckByClass(rareness) : -1;
}

int Statics::GetInitialClassByRareness(EBlockSkillRareness rareness) const {
  // Asks for a count above 0 and falls back to class 1. GetMinClassLevelByRareness also accepts a
  // count of 0, and gives -1 when no row fits.
  const auto row =
      BlockLv.First([&](const auto& row) { return row.GetDeckCountByRareness(rareness) > 0; });
  return row ? row->Id : 1;
}

int Statics::GetMinClassLevelByRareness(EBlockSkillRareness rareness) const {
  const auto row =
      BlockLv.First([&](const auto& row) { return row.GetDeckCountByRareness(rareness) != -1; });
  return row ? row->Id : -1;
}

Statics::PaymentRows Statics::GetPaymentByType(StaticPayment::PaymentType type) const {
  return Payment.Where([&](const auto& row) { return row.Type == ToInt(type); });
}

Statics::PaymentRows Statics::GetPaymentByProductId(std::string_view productId) const {
  return Payment.Where([&](const auto& row) { return row.ProductId == productId; });
}

std::shared_ptr<StaticClassBox> Statics::GetClassBoxByTypeAndUserClass(BoxRewardType type,
                                                                       int userClass) const {
  // A negative class stands for the player's own level, read from the server model at the time of
  // the call.
  if (userClass < 0) userClass = Lumaris::ServerModel::Instance()->UserInit.Attr.Currency.Lv();
  return ClassBox.First(
      [&](const auto& row) { return row.Type == ToInt(type) && row.Class == userClass; });
}

std::shared_ptr<StaticRewardBox> Statics::GetRewardBoxById(int id) const {
  return RewardBox.Get(id);
}

std::shared_ptr<StaticRewardBox> Statics::GetRewardBoxByType(BoxRewardType type) const {
  return RewardBox.First([&](const auto& row) { return row.Type == ToInt(type); });
}

std::string Statics::GetBoxNameByType(int boxType) const {
  const auto isOfType = [&](const auto& row) { return row.Type == boxType; };
  // Reward boxes come first, so a type found in both tables takes its name from there.
  if (const auto row = RewardBox.First(isOfType)) return row->Name;
  if (const auto row = ClassBox.First(isOfType)) return row->Name;
  return "";
}

// Walks the classes until one has a Trophy that covers the count, so the rows must come in rising
// order. With 100, 200 and 300 for classes 1 to 3, 150 and 200 both give 2, and 201 gives 3. A
// count above the last row gives the last class, and an empty table gives 1.
int Statics::GetUserLevelByTrophy(int trophyCount) const {
  int level = 1;
  for (const auto& [id, row] : UserClass) {
    level = id;
    if (row->Trophy >= trophyCount) break;
  }
  return level;
}

std::shared_ptr<StaticMessage> Statics::GetMessageById(int id) const {
  const auto row = Message.Get(id);
  // Static, so that one object receives the unknown ids of all calls. The null row is still
  // returned after the error.
  static Log::Unknowns unknown;
  if (!row) unknown.Error(id, "static data error :: not defined sid - {}", id);
  return row;
}

Statics::EventRows Statics::GetEventBy(
    const std::function<bool(const StaticEvents&)>& matches) const {
  // An empty function selects all rows.
  return matches ? Events.Where(matches) : Events.Values();
}

Statics::EventRows Statics::GetEnableEventsByType(StaticEvents::EventType type,
                                                  bool localTime) const {
  return GetEnableEventsByType(type, true, false, localTime);
}

Statics::EventRows Statics::GetEnableEventsByType(StaticEvents::EventType type, bool eventPeriod,
                                                  bool rewardPeriod, bool localTime) const {
  // One flag is enough for an event to be listed, and with both false the result is empty. The
  // period checks take the opposite of localTime.
  return GetEventBy([&](const StaticEvents& event) {
    if (event.Type != ToInt(type)) return false;
    return (eventPeriod && event.IsEventPeriod(!localTime)) ||
           (rewardPeriod && event.IsRewardPeriod(!localTime));
  });
}

}  // namespace Velmora
