/*
 * Takes each answer of the server apart and spreads it over the records that the game reads.
 * ParseServerData sets the error first, then the difference and the clock, and then walks the
 * top-level keys, which FindRecord and FindText map to members of this model. A key that neither
 * knows is passed over. GetCriticalDamage works out its figure from the tower records so filled.
 */
#include "game/server/ServerModel.h"

#include "base/Numbers.h"
#include "game/data/statics/StaticsExtensions.h"
#include "protocol/PlayerCard.h"

namespace Lumaris {
namespace {

// Compares the whole key, case included, and gives null for an unknown one, which lets the caller
// try the next table.
template <typename Target>
Target* FindRoute(std::string_view key,
                  std::initializer_list<std::pair<std::string_view, Target*>> routes) {
  for (const auto& [name, target] : routes) {
    if (name == key) return target;
  }
  return nullptr;
}

}  // namespace

std::optional<int64_t> ServerModel::TimeOf(const Json& answer) {
  // The end of the year 9999.
  constexpr int64_t LatestMs = 253'402'300'799'999;
  // The type is checked before the value is read, so a time sent as text counts as none.
  if (!answer || !answer["time"].IsNumber()) return std::nullopt;
  const int64_t time = answer["time"].AsLong();
  if (time <= 0 || time > LatestMs) return std::nullopt;
  return time;
}

Json ServerModel::ParseServerData(EServerApi api, std::string_view data) {
  const Json root = Json::Parse(data);
  // Nothing is touched here, so Error still holds what an earlier answer set. A caller must check
  // the returned root before it reads Error, as JudgeFailure does.
  if (!root) return {};

  // Every answer, routed or not, is judged by its own error and by nothing left of an earlier one.
  Error = Models::FromJson<Models::Error>(root["error"]);
  // A Statik answer changes only Error; its content reaches the caller through the root alone.
  if (!RequiredParseResponseModel(api)) return root;

  Diff.ParseData(Models::Diff::Of(root));
  // A time that is none leaves the clock as the last readable one set it: read as 0 it would put
  // the lobby in 1970, and past the end of time it would hold the day from turning again.
  if (const std::optional<int64_t> time = TimeOf(root)) Time = *time;
  for (const auto& [key, value] : root.Members()) {
    if (key == "message" || key == "token") {
      // These two keys lie beside the account's data rather than around it, so UserInit gets the
      // whole root instead of the key's value.
      UserInit.ParseData(root, api);
    } else if (Models::IServerModel* record = FindRecord(key)) {
      record->ParseData(value, api);
    } else if (std::string* text = FindText(key)) {
      *text = value.AsString();
    }
  }
  return root;
}

// The pointers lead into this model's own members, so they stay good as long as the model does.
// Some keys share a record, such as "trophy" with "currency"; ParseData gets the value and the api
// but not the key that led to it.
Models::IServerModel* ServerModel::FindRecord(std::string_view key) {
  Models::Account& account = UserInit.Account;
  Models::Attr& attr = UserInit.Attr;
  Models::Statistics& statistics = UserInit.Match.Statistics;
  const std::initializer_list<std::pair<std::string_view, Models::IServerModel*>> routes = {
      {"user_init", &UserInit},
      {"account", &account},
      {"info", &account.Info},
      {"info_platform", &account.Info.Platform},
      {"platform_name", &account.Info.Platform},
      {"profile", &account.Profile},
      {"nickname", &account.Profile},
      {"device", &account.Device},
      {"os", &account.Device},
      {"attr", &attr},
      {"currency", &attr.Currency},
      {"trophy", &attr.Currency},
      {"coop_ticket", &attr.CoopTicket},
      {"season_pass", &attr.SeasonPass},
      {"ads", &attr.Ads},
      {"tower", &UserInit.Tower},
      {"decks", &UserInit.Tower.Decks},
      {"match", &UserInit.Match},
      {"statistics", &statistics},
      {"pvp_statistics", &statistics.Pvp},
      {"coop_statistics", &statistics.Coop},
      {"daily_shop", &UserInit.DailyShop},
      {"special_offer", &UserInit.SpecialOffer},
      {"ranking", &UserInit.Ranking},
      {"kv", &Kv},
      {"ai", &Ai},
      {"pvp_ranking_item", &PvpRankingItem},
      {"coop_ranking_item", &CoopRankingItem},
      {"coop_ranking_item_guest", &CoopRankingItem.Guest},
      {"coop_ranking_item_host", &CoopRankingItem.Host},
      {"claimed_pass", &ClaimedPass},
      {"invite", &Invite},
      {"invite_item", &Invite.Self},
      {"invite_reward_item", &InviteRewardItem},
      {"link_properties", &LinkProperties},
      {"link_properties_account", &LinkProperties.Account},
      {"link_properties_tower", &LinkProperties.Tower},
      {"link_properties_attr", &LinkProperties.Attr},
      {"link_properties_match", &LinkProperties.Match},
      {"solomode", &Solomode},
      {"solomode_group", &SoloModeGroup},
      {"challenge", &Challenge},
      {"challenge_group", &ChallengeModeGroup},
  };
  return FindRoute(key, routes);
}

std::string* ServerModel::FindText(std::string_view key) {
  // The type is spelled out because it cannot be deduced from a nested braced list.
  return FindRoute<std::string>(key, {{"region", &Region},
                                      {"locale", &Locale},
                                      {"deck_name", &DeckName},
                                      {"box_name", &BoxName},
                                      {"report_type", &ReportType}});
}

int ServerModel::GetCriticalDamage() const {
  const auto statics = Statics::Instance();
  int64_t upgrades = 0;
  // Each block adds the levels it has gained over the class its rarity starts at: level 5 with a
  // starting class of 3 adds 2.
  for (const Models::Block& block : UserInit.Tower.Blocks) {
    const EBlockSkillRareness rareness =
        statics->GetBlockSkillRarenessBySkillType(EBlockSkillTypeExtension::FromId(block.Id));
    // Without a rarity there is no starting class to count from, so the block adds nothing.
    if (rareness == EBlockSkillRareness::NotDefined) continue;
    upgrades += int64_t{SaturateToInt(block.Lv)} - statics->GetInitialClassByRareness(rareness);
  }
  const int64_t perLevel = StaticsExtensions::GetSystem(
      StaticSystem::KeyInGameCriticalDamageVariance, PlayerCard::DefaultCriticalDamagePerLevel);
  // Six upgrades at 3 per level add 18 to the base. The sum is narrowed to int before the
  // multiplication, so the product fits 64 bits for any perLevel in int range, and the result is
  // capped again.
  return SaturateToInt(SaturateToInt(upgrades) * perLevel + PlayerCard::BaseCriticalDamage);
}

}  // namespace Lumaris
