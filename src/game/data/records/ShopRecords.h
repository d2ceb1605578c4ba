// The rows of the player's progression and of the shop. Prices and rewards are reward expressions.
#pragma once

#include "game/data/statics/StaticDataBase.h"

namespace Velmora {

/// A player level. `Trophy` is the highest trophy count that it covers.
class StaticUserClass : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  // These log a level that the sheet lacks and answer for level 1.
  static std::shared_ptr<StaticUserClass> GetDataByLevel(int level);
  static int GetWinTrophyCount(int level);
  static int GetLoseTrophyCount(int level);
  static int GetWinGoldCount(int level);

  int Id = 0;
  int Trophy = 0;
  int Win = 0;
  int Lose = 0;
  int WinBonus = 0;
  int WinMax = 0;
  int GoldReward = 0;
  int GoldBonus = 0;
  int GoldMax = 0;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"trophy", &Trophy},
            {"win", &Win},
            {"lose", &Lose},
            {"win_bonus", &WinBonus},
            {"win_max", &WinMax},
            {"gold_reward", &GoldReward},
            {"gold_bonus", &GoldBonus},
            {"gold_max", &GoldMax}};
  }
};

/// A box whose contents depend on the player level, `Class`.
class StaticClassBox : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Type = 0;
  int Class = 0;
  std::string Name;
  std::string Price;
  std::string DiscountPrice;
  std::string Rewards;
  std::string LegendInfo;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},           {"type", &Type},
            {"class", &Class},     {"name", &Name},
            {"price", &Price},     {"discount_price", &DiscountPrice},
            {"rewards", &Rewards}, {"legend_info", &LegendInfo}};
  }
};

/// A box that is the same for everyone.
class StaticRewardBox : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Type = 0;
  std::string Name;
  std::string PurchaseType;
  std::string Rewards;
  int LegendInfo = 0;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},           {"type", &Type},
            {"name", &Name},       {"purchase_type", &PurchaseType},
            {"rewards", &Rewards}, {"legend_info", &LegendInfo}};
  }
};

/// One step of a season.
class StaticSeasonPass : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Index = 0;
  int Season = 0;
  int Exp = 0;
  std::string FreeRewards;
  std::string PaidRewards;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"index", &Index},
            {"season", &Season},
            {"exp", &Exp},
            {"free_rewards", &FreeRewards},
            {"paid_rewards", &PaidRewards}};
  }
};

/// An offer that the server may put in a slot of the daily shop.
class StaticDailyShop : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Slot = 0;
  std::string Price;
  std::string Reward;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id}, {"slot", &Slot}, {"price", &Price}, {"reward", &Reward}};
  }
};

/// Gold for sale.
class StaticPurchase : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  std::string Price;
  std::string Reward;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id}, {"price", &Price}, {"reward", &Reward}};
  }
};

/// Gold for sale at a plain price. No sheet uses this shape at present.
class StaticGoldGoods : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Price = 0;
  std::string Reward;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id}, {"price", &Price}, {"reward", &Reward}};
  }
};

/// Goods sold for real money, priced in won.
class StaticPayment : public StaticDataBase {
 public:
  enum class PaymentType { DiaGoods = 1, SeasonPass = 101, CoopMaxTicket = 102 };

  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Type = 0;
  std::string ProductName;
  std::string ProductId;
  std::string Reward;
  int Price = 0;
  std::string OldPrice;
  std::string DcPercent;
  std::string MarketCheck;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"type", &Type},
            {"product_name", &ProductName},
            {"product_id", &ProductId},
            {"reward", &Reward},
            {"price", &Price},
            {"old_price", &OldPrice},
            {"dc_percent", &DcPercent},
            {"market_check", &MarketCheck}};
  }
};

/// One price point in the currency of each country.
class StaticPriceExchange : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  std::string Kr;
  std::string Us;
  std::string Jp;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id}, {"kr[s]", &Kr}, {"us[s]", &Us}, {"jp[s]", &Jp}};
  }
};

/// A kind of rewarded advertisement. `Interval` is in seconds.
class StaticAds : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  std::string Name;
  std::string Reward;
  int DailyCount = 0;
  int Interval = 0;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"name", &Name},
            {"reward", &Reward},
            Bounded("daily_count", &DailyCount, 0, LargestNumber),
            Bounded("interval", &Interval, 0, LargestNumber)};
  }
};

/// A line of the credits.
class StaticCredits : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  std::string Part;
  std::string Name;

 private:
  std::vector<Column> Columns() override { return {{"id", &Id}, {"part", &Part}, {"name", &Name}}; }
};

}  // namespace Velmora
