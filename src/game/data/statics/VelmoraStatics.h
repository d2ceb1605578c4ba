// The tables of all sheets, and the cache that keeps them between runs.
#pragma once

#include "game/data/records/EventRecords.h"
#include "game/data/records/RuleRecords.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/records/StaticSystem.h"
#include "game/data/records/TextRecords.h"
#include "game/data/records/WaveSheetRecords.h"
#include "game/data/statics/StaticTable.h"

namespace Velmora {

class VelmoraStatics {
  // Before the tables, which enter themselves here in the order of the cache.
  std::vector<StaticTableBase*> _staticDictionaries;

 public:
  /// The version of a sheet that is not held, or not announced.
  static constexpr int NoVersion = -1;

  VelmoraStatics();
  virtual ~VelmoraStatics();
  VelmoraStatics(const VelmoraStatics&) = delete;
  VelmoraStatics& operator=(const VelmoraStatics&) = delete;

  /// Empties the tables and fills them from the cache.
  void Initialize();
  virtual void Clear();
  /// Drops the rows that are meant for another market or game version.
  virtual void CheckAvailableData();

  /// Replaces a table by a downloaded sheet; an unknown name is ignored. A sheet with a cell or a
  /// header that the game cannot use is refused with a logged error: the table keeps its rows,
  /// and the result is false.
  bool ParseStatics(std::string_view name, const Json& sheet);
  void LoadFromJson();
  void SaveToJson() const;
  int GetCachedStaticVersion(std::string_view name) const;
  const std::vector<StaticTableBase*>& Tables() const { return _staticDictionaries; }

  StaticTable<StaticAds> Ads{"ads", _staticDictionaries};
  StaticTable<StaticBlockLv> BlockLv{"block_lv", _staticDictionaries};
  /// A match, a deck or a card may show any skill, and none plays without its row.
  StaticTable<StaticBlockSkill> BlockSkill{
      "block_skill",
      _staticDictionaries,
      {.least = 1, .greatest = Lumaris::BlockSkillTypeCount, .required = EveryBlockSkill()}};
  StaticTable<StaticClassBox> ClassBox{"class_box", _staticDictionaries};
  StaticTable<StaticCredits> Credits{"credits", _staticDictionaries};
  StaticTable<StaticDailyShop> DailyShop{"daily_shop", _staticDictionaries};
  StaticTable<StaticEmoticon> Emoticon{"emoticon", _staticDictionaries};
  StaticTable<StaticEnemy> Enemy{"enemy", _staticDictionaries};
  StaticTable<StaticEventReward> EventReward{"event_reward", _staticDictionaries};
  StaticTable<StaticEvents> Events{"events", _staticDictionaries};
  StaticTable<StaticInvite> Invite{"invite", _staticDictionaries};
  StaticTable<StaticLocale> Locale{"locale", _staticDictionaries};
  StaticTable<StaticMessage> Message{"message", _staticDictionaries};
  StaticTable<StaticPayment> Payment{"payment", _staticDictionaries};
  StaticTable<StaticPriceExchange> PriceExchange{"price_exchange", _staticDictionaries};
  /// One row for each of the shop's packs of gold (`ShopGoldGoodsContainer::TotalGoodsCount`).
  StaticTable<StaticPurchase> Purchase{"purchase", _staticDictionaries, {.required = {1, 2, 3}}};
  /// The texts of the local notifications, one for each `LocalPushManager::NotificationType`.
  StaticTable<StaticPush> Push{"push", _staticDictionaries, {.required = {1, 2, 5, 8}}};
  StaticTable<StaticRewardBox> RewardBox{"reward_box", _staticDictionaries};
  StaticTable<StaticSeasonPass> SeasonPass{"season_pass", _staticDictionaries};
  StaticTable<StaticSolomodeReward> SolomodeReward{"solomode_reward", _staticDictionaries};
  StaticTable<StaticStageData> StageData{"stage_data", _staticDictionaries};
  StaticTable<StaticSystem> System{"system", _staticDictionaries};
  StaticTable<StaticTest> Test{"test", _staticDictionaries};
  StaticTable<StaticUpdateNote> UpdateNote{"update_note", _staticDictionaries};
  StaticTable<StaticUserClass> UserClass{"user_class", _staticDictionaries};
  StaticTable<StaticWaveCoop> WaveCoop{"wave_coop", _staticDictionaries};
  StaticTable<StaticWaveNormal> WaveNormal{"wave_normal", _staticDictionaries};
  StaticTable<StaticWaveSingleChallenge> WaveSingleChallenge{"wave_single_challenge",
                                                             _staticDictionaries};
  StaticTable<StaticWaveSingleSupport> WaveSingleSupport{"wave_single_support",
                                                         _staticDictionaries};

 protected:
  static std::vector<int> EveryBlockSkill();

  /// The version of each sheet held, by name.
  OrderedMap<std::string, int> localStaticVersionInfo;

 private:
  /// The locale table is emptied once its texts are in use, so the cache is written from this.
  Json _localeRows = Json::Array();
};

}  // namespace Velmora
