// The tunable settings of the system sheet.
#pragma once

#include "game/data/statics/StaticDataBase.h"
#include "protocol/PlayerCard.h"

namespace Velmora {

/// One setting. Each reader passes its own default to StaticsExtensions::Get.
class StaticSystem : public StaticDataBase {
 public:
  // These constants hold the text of the sheet's key column. A spelling that differs from the
  // sheet finds no row, which leaves the reader with its default.
  static constexpr const char* KeyTutorialAiBlockSkills = "tutorial_ai_block_skills";
  // Taken from PlayerCard rather than spelled out here, so that this key and the protocol's cannot
  // drift apart.
  static constexpr const char* KeyInGameCriticalDamageVariance =
      PlayerCard::CriticalDamagePerLevelSetting;
  // Names without the Key prefix are keys as well: this is the text to look up, not the ratio
  // itself.
  static constexpr const char* InGameCriticalRatio = "ingame_critical_ratio";
  static constexpr const char* KeyMatchingRange = "matching_range";
  static constexpr const char* KeySeasonPassTotalReward = "season_pass_total_reward";
  static constexpr const char* KeyAdRewardBoxPercentDelta = "ad_reward_box_percent_delta";
  // Settings that differ by platform have one key for each, told apart by the aos_ or ios_ prefix;
  // a reader has to choose the right one.
  static constexpr const char* AosMinVersion = "aos_min_version";
  static constexpr const char* IosMinVersion = "ios_min_version";
  static constexpr const char* AosAppMarketUrl = "aos_app_market_url";
  static constexpr const char* IosAppMarketUrl = "ios_app_market_url";
  static constexpr const char* CoopTicketPurchaseLimit = "coop_ticket_purchase_limit";
  static constexpr const char* CsEmailAddress = "cs_email_address";
  static constexpr const char* AppMaintenance = "app_maintenance";
  static constexpr const char* MatchSheets = "match_sheets";
  // The key, not the length: the number comes from the row's Value and has to be parsed.
  static constexpr const char* NicknameMaxLength = "nickname_max_length";
  static constexpr const char* DevIngameTestUi = "dev_ingame_test_ui";
  static constexpr const char* AiMatchableMaxLevel = "ai_matchable_max_level";
  static constexpr const char* IosAppStoreReview = "ios_app_store_review";
  static constexpr const char* NewTowerNotice = "new_tower_notice";
  static constexpr const char* GameIntroductionUrl = "game_introduction_url";
  static constexpr const char* ChangeNicknamePrice = "change_nickname_price";
  static constexpr const char* ResetMatchPrice = "reset_match_price";
  static constexpr const char* InviteBannerVisible = "invite_banner_visible";
  static constexpr const char* AiEmoticonHelloProbability = "ai_emoticon_hello_probability";
  static constexpr const char* AiEmoticonResponseProbability = "ai_emoticon_response_probability";
  static constexpr const char* SoloSupportTowerIngameData = "solo_support_tower_ingame_data";
  static constexpr const char* SoloGalaxyPowerBonusRatio = "solo_galaxy_power_bonus_ratio";
  static constexpr const char* SoloChallengeModeIngameData = "solo_challenge_mode_ingame_data";
  static constexpr const char* LocalPushTime = "local_push_time";
  static constexpr const char* IngameErrorCheck = "ingame_error_check";

  // Rows of this sheet are found by text, so the key is a string and not a number.
  std::string DictionaryKey() const { return Key; }

  std::string Key;
  // Stays text whatever the setting means, since one column serves numbers, addresses and longer
  // data alike. Each reader converts it.
  std::string Value;

 private:
  std::vector<Column> Columns() override { return {{"key", &Key}, {"value", &Value}}; }
};

}  // namespace Velmora
