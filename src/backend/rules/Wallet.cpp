/*
 * Turns the sheets' reward and price expressions into changes to a player. A `Roller` settles the
 * chances in an expression and returns a flat list of prizes, which `Pay` takes from the player
 * and `Grant` hands over, opening boxes by rolling their own expressions in turn. What is granted
 * is also added up in the player's `CurrencyGains` and `TowerGains`, and `Receipt` makes the
 * answer from these two. Errors in the sheets throw through `Reject`, while a player who may not
 * do something is turned down through `Require`.
 */
#include "backend/rules/Wallet.h"

#include "base/Text.h"
#include "protocol/rewards/RewardGrammar.h"

namespace Velmora::Backend::Wallet {
namespace {

using EKind = RewardInfo::ERewardType;
using EItem = RewardInfo::ESimpleRewardType;

/// The chance of each prize that a lucky range allows beyond its least.
constexpr int LuckyPercent = 10;
/// Boxes may hold boxes, but one that holds itself must not hang the server.
constexpr int MaxBoxDepth = 4;
// `Pay` empties these from left to right when a price is given in "dia", which is itself no field
// of the currency record.
constexpr const char* DiamondsInSpendingOrder[] = {"dia_free", "dia_google", "dia_ios"};

/// A reward with nothing left to chance, but for what a box holds.
struct Prize {
  EItem Kind;
  std::string Name;
  // A tower's id for `Block`, a `reward_box` row's id for `Box`, and the `type` column's value for
  // `ClassBox`.
  int Id = 0;
  int Count = 0;
};

[[noreturn]] void Reject(std::string_view what) {
  throw std::runtime_error(fmt::format("the sheets hold a bad reward or price: {}", what));
}

// Meant for one roll, since `Roll` moves the collected prizes out. It holds the row by reference:
// a temporary `{}` lives only to the end of the statement, so construct and roll in a single
// expression.
class Roller {
 public:
  Roller(Context& context, const Json& row) : _context(context), _row(row) {}

  std::vector<Prize> Roll(std::string_view expression) {
    const auto rewards = RewardGrammar::Shipped().Parse(expression);
    if (!rewards) Reject(expression);
    RollAll(*rewards);
    return std::move(_prizes);
  }

 private:
  int Count(const CountInfoPtr& count) {
    if (!count) return 0;
    if (count->Type == CountInfo::CountType::Rand) {
      // The bounds can be random themselves. Rolling the least in a statement of its own fixes the
      // order of the draws, which C++ leaves open between the arguments of a call.
      const int least = Count(count->RandomMin);
      return _context.Random.Between(least, Count(count->RandomMax));
    }
    // Each sample is again a count, so a picked one may be a range or a further choice.
    return count->Samples.empty() ? count->IntValue : Count(_context.Random.Pick(count->Samples));
  }

  void RollAll(const std::vector<RewardInfo>& rewards) {
    for (const RewardInfo& reward : rewards) {
      switch (reward.RewardType) {
        case EKind::Simple:
          // The id is settled before the count, as a braced list is evaluated from left to right.
          _prizes.push_back({reward.SimpleRewardType, reward.SimpleItemName,
                             Count(reward.BlockId ? reward.BlockId : reward.BoxIdInfo),
                             Count(reward.SimpleRewardCountInfo)});
          break;
        case EKind::Sample:
          // What is drawn are whole rewards, so choices can be nested.
          RollAll(_context.Random.Draw(reward.SamplingTargets, Count(reward.SamplingCountInfo)));
          break;
        case EKind::SampleRare:
        case EKind::SampleRareDist: RollCards(reward); break;
        case EKind::Lucky: RollLucky(reward); break;
      }
    }
  }

  /// Each tower gets its least share, and the other cards fall one by one.
  void RollCards(const RewardInfo& reward) {
    const auto name = std::ranges::find(Catalog::RarenessNames, reward.Rareness);
    // "hero" is at index 2 and gives 3. A name that is not in the list gives 5, one past the
    // highest rareness.
    const int rareness = static_cast<int>(name - Catalog::RarenessNames) + 1;
    const int cards = Count(reward.SamplingRarenessSubCountInfo);
    // With no more kinds than cards, `cards / size` below is at least 1, so the clamp's range is
    // never upside down.
    const int kinds = std::min(cards, Count(reward.SamplingRarenessCountInfo));
    const std::vector<int> towers = _context.Random.Draw(_context.Sheets.TowersOf(rareness), kinds);
    // Also keeps the division below from a zero size.
    if (towers.empty()) return;

    const int size = static_cast<int>(towers.size());
    // For 10 cards on 3 towers, a least share of 2 deals out 6, and the loop scatters the other 4.
    // A least share of 5 is cut to 10 / 3 = 3, so that no more than 10 are dealt.
    const int least = Clamp(Count(reward.SamplingRarenessDistCountInfo), 1, cards / size);
    std::vector<int> shares(size, least);
    for (int dealt = least * size; dealt < cards; ++dealt) {
      ++shares[_context.Random.Between(0, size - 1)];
    }
    for (int i = 0; i < size; ++i) _prizes.push_back({EItem::Block, "", towers[i], shares[i]});
  }

  void RollLucky(const RewardInfo& reward) {
    const std::vector<std::string> range =
        Split(_row.GetText(reward.LuckyReferenceColumnName), '-');
    // A cell of "2-5" makes five draws: the first two are certain, and the other three each have
    // the lucky chance. A plain "3" is both ends at once and gives three certain draws.
    for (int draw = 0; draw < ToInt(range.back()); ++draw) {
      if (draw < ToInt(range.front()) || _context.Random.Chance(LuckyPercent)) {
        RollAll(reward.LuckyTargets);
      }
    }
  }

  Context& _context;
  const Json& _row;
  std::vector<Prize> _prizes;
};

void GrantAtDepth(Context& context, Player& player, std::string_view reward, const Json& row,
                  int depth) {
  // The outer reward has depth 0, so boxes may be nested four deep, and opening a fifth throws.
  if (depth > MaxBoxDepth) Reject(reward);
  for (const Prize& prize : Roller(context, row).Roll(reward)) {
    if (prize.Kind == EItem::SimpleItem) {
      GrantItem(context, player, prize.Name, prize.Count);
    } else if (prize.Kind == EItem::Block) {
      GrantCards(context, player, prize.Id, prize.Count);
    } else {
      const Json box = prize.Kind == EItem::Box ? context.Sheets.Row("reward_box", prize.Id)
                                                : ClassBox(context, player, prize.Id);
      if (!box) Reject(reward);
      for (int opened = 0; opened < prize.Count; ++opened) {
        // Each copy of a box is rolled anew, and a lucky range inside it is read from the box's
        // own row.
        GrantAtDepth(context, player, box.GetText("rewards"), box, depth + 1);
      }
    }
  }
}

}  // namespace

void Pay(Context& context, Player& player, std::string_view price) {
  const std::vector<Prize> parts = Roller(context, {}).Roll(price);
  // A price that comes to nothing is taken for an error in the sheets, not for a free offer.
  if (parts.empty()) Reject("an empty price");
  for (const Prize& part : parts) Pay(context, player, part.Name, part.Count);
}

void Pay(Context& context, Player& player, std::string_view item, int64_t amount) {
  Json currency = player.Currency();
  // A negative amount would pay the player. The name is checked before the return for zero, so a
  // misspelt currency shows even in a price of 0.
  if (amount < 0 || (item != "dia" && !currency.Has(item))) Reject(item);
  if (amount == 0) return;
  if (item == "dia") {
    // Relies on `Increase` returning the change it made. For a price of 100 with 30 free diamonds
    // it returns -30, which leaves 70 for the next kind. Once nothing is left, the other kinds are
    // asked for 0.
    for (const char* kind : DiamondsInSpendingOrder) amount += Increase(currency, kind, -amount);
  } else {
    amount += Increase(currency, item, -amount);
  }
  Require(amount == 0, Refusals::TooPoor);
  currency.Set("updated", context.Now);
}

void Grant(Context& context, Player& player, std::string_view reward, const Json& row) {
  GrantAtDepth(context, player, reward, row, 0);
}

void GrantItem(Context& context, Player& player, std::string_view item, int64_t amount) {
  // Tickets have a record of their own and are not entered in `CurrencyGains`, so a receipt does
  // not list them.
  if (item == "coop_ticket") {
    Increase(player.CoopTicket().Set("updated", context.Now), "count", amount);
    return;
  }
  const std::string_view key = item == "dia" ? "dia_free" : item;
  Json currency = player.Currency();
  if (!currency.Has(key)) Reject(item);
  const int64_t change = Increase(currency.Set("updated", context.Now), key, amount);
  // Adds up the change that `Increase` reported rather than the amount asked for, so the receipt
  // agrees with the balance.
  player.CurrencyGains.Set(key, player.CurrencyGains.GetLong(key) + change);
}

void GrantCards(Context& context, Player& player, int64_t id, int64_t count) {
  if (!context.Sheets.Row("block_skill", id)) Reject(fmt::format("tower {}", id));
  if (count < 1) return;
  Json tower = player.Tower(id);
  Json gain = FindItem(player.TowerGains, "id", id);
  if (!tower) {
    tower = Json::Object({{"id", id},
                          {"lv", context.Sheets.FirstLevel(id)},
                          {"exp", 0},
                          {"updated", context.Now},
                          {"created", context.Now}});
    player.Blocks().Add(tower);
  } else if (!gain) {
    // An existing gain means that this tower was added or dated earlier in the same request, so it
    // is dated once.
    MarkChanged(context, tower);
  }
  if (!gain) {
    // The clone takes the tower's level and dates but counts from 0. Grants of 5 and then 3 cards
    // leave 8 in the gain, whatever the tower held before.
    gain = tower.Clone().Set("exp", 0);
    player.TowerGains.Add(gain);
  }
  Increase(gain, "exp", Increase(tower, "exp", count));
}

void MarkClaimed(const Context& context, Json claims, int64_t id) {
  Require(FindItem(claims, "id", id).IsNull(), Refusals::AlreadyClaimed);
  claims.Add(Json::Object({{"id", id}, {"updated", context.Now}}));
}

void MarkChanged(const Context& context, Json tower) {
  // A tower created at 1000 and changed at 1000 is dated 1001. At any later time the present time
  // is used.
  tower.Set("updated", std::max(context.Now, tower.GetLong("created") + 1));
}

std::string Decide(Context& context, std::string_view reward) {
  const std::vector<Prize> prizes = Roller(context, {}).Roll(reward);
  if (prizes.empty()) Reject(reward);
  const Prize& prize = prizes.front();
  // 50 of an item named "dia" become "dia=>50", and 3 cards of tower 12 become "block:12=>3"
  // below. Prizes after the first are dropped.
  if (prize.Kind == EItem::SimpleItem) return fmt::format("{}=>{}", prize.Name, prize.Count);
  const char* kind = prize.Kind == EItem::Block ? "block" : "box";
  if (prize.Kind == EItem::ClassBox) kind = "class_box";
  return fmt::format("{}:{}=>{}", kind, prize.Id, prize.Count);
}

Json ClassBox(const Context& context, const Player& player, int type) {
  // The class follows from the trophies held now, so the same prize can open a different box later
  // on.
  const int userClass = context.Sheets.ClassOf(player.Trophy()).GetInt("id");
  for (const Json& row : context.Sheets.Where("class_box", "type", type)) {
    if (row.GetInt("class") == userClass) return row;
  }
  return {};
}

Json Receipt(const Player& player) {
  // In a tower entry `exp` is the number of cards granted, not the total that the player now
  // holds.
  const Json diff = Json::Object({{"attr", Json::Object({{"currency", player.CurrencyGains}})},
                                  {"tower", Json::Object({{"blocks", player.TowerGains}})}});
  return Json::Object({{"diff", diff}});
}

}  // namespace Velmora::Backend::Wallet
