// Every count that the server keeps and a screen shows, after each buy or claim of the player's
// failed in each way: the game holds what the backend holds, whatever came back.
#include <gmock/gmock.h>

#include <map>
#include <string>

#include "base/Text.h"
#include "game/events/solo/SoloEvent.h"
#include "game/server/ServerModel.h"
#include "game/server/ServerRequester.h"
#include "protocol/AdType.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using Figures = std::map<std::string, int64_t>;

/// A buy or claim of the player's, and how its body is made once the player may make it.
struct Move {
  const char* name;
  EServerApi api;
  const char* path;
};

constexpr Move EveryMove[] = {
    {"GoldPack", EServerApi::PurchaseGold, "/purchase/gold"},
    {"CoopTicket", EServerApi::PurchaseCoopTicket, "/purchase/coop_ticket"},
    {"Box", EServerApi::PurchaseBox, "/purchase/box"},
    {"DailyGood", EServerApi::DailyShopClaim, "/daily_shop/claim"},
    {"SeasonStep", EServerApi::AttrSeasonPassClaimFree, "/attr/season_pass/claim/free"},
    {"Mail", EServerApi::MessageAccept, "/message/accept"},
    {"Notice", EServerApi::MessageNoticeAccept, "/message/notice/accept"},
    {"TowerLevel", EServerApi::TowerBlocksLevelup, "/tower/blocks/levelup"},
    {"Nickname", EServerApi::AccountProfileNicknameUpdate, "/account/profile/nickname/update"},
    {"StatisticsReset", EServerApi::MatchStatisticsReset, "/match/statistics/reset"},
    {"CoopTicketAd", EServerApi::AttrAdsClaim, "/attr/ads/claim"},
    {"DailyShopAd", EServerApi::AttrAdsClaim, "/attr/ads/claim"},
    {"SoloTicketAd", EServerApi::AttrAdsClaim, "/attr/ads/claim"},
    {"ChallengeTicketAd", EServerApi::AttrAdsClaim, "/attr/ads/claim"},
    {"SoloMatch", EServerApi::SolomodeMatchCreate, "/solomode/match/create"},
    {"ChallengeMatch", EServerApi::ChallengeMatchCreate, "/challenge/match/create"},
    {"CoopAgainstTheComputer", EServerApi::MatchAi, "/match/ai"},
    {"Deck", EServerApi::TowerDecksUpdate, "/tower/decks/update"},
    {"PlayingDeck", EServerApi::TowerDecksActiveUpdate, "/tower/decks/active/update"},
};

class FiguresAfterAFailedRequestTest
    : public InterceptedTest,
      public testing::WithParamInterface<std::tuple<Move, RequestFailure>> {
 protected:
  Json Ask(std::string_view path, Json body = Json::Object()) {
    return Post(path, body.Set("token", Me().Token));
  }

  int SoloId() const { return SoloEvent::SupportTower.Running()->Id; }
  int ChallengeId() const { return SoloEvent::ChallengeMode.Running()->Id; }

  /// The request's parameters, once the account lets it be carried out.
  RequestParams Prepare(std::string_view name) {
    Ask("/test/attr/currency/update", Json::Object({{"gold", 100'000}, {"dia_free", 10'000}}));
    const auto with = [](std::string_view key, Json value) {
      return RequestParams{{.ParamName = "token", .Data = Json(Me().Token)},
                           {.ParamName = std::string(key), .Data = std::move(value)}};
    };
    if (name == "GoldPack") return with("id", Json(1));
    if (name == "CoopTicket") {
      Ask("/test/attr/coop_ticket/count/update", Json::Object({{"count", 0}}));
      return with("id", Json());
    }
    if (name == "Box") return with("box_name", Json("GOLD_BOX"));
    if (name == "DailyGood") {
      RequestParams params = with("slot_id", Json(1));
      params.push_back(
          {.ParamName = "shop_id", .Data = Ask("/daily_shop")["daily_shop"]["shop_id"]});
      return params;
    }
    if (name == "SeasonStep") {
      Ask("/test/attr/season_pass/exp", Json::Object({{"exp", 10}}));
      return with("id", Json(2));
    }
    if (name == "Mail") return with("uid", Ask("/message")["message"][0]["uid"]);
    if (name == "Notice") return with("id", Ask("/message")["msg_notice"][0]["id"]);
    if (name == "TowerLevel") {
      const int64_t tower = Me().Tower.Blocks.front().Id;
      Ask("/test/tower/exp", Json::Object({{"block_id", tower}, {"exp", 1000}}));
      return with("block_id", Json(tower));
    }
    if (name == "Nickname") return with("nickname", Json("Anna"));
    if (name == "StatisticsReset") return with("id", Json());
    if (name == "CoopTicketAd") return with("id", Json(ToInt(EAdType::CoOpTicket)));
    if (name == "DailyShopAd") return with("id", Json(ToInt(EAdType::DailyShopRefresh)));
    if (name == "SoloTicketAd") return with("id", Json(ToInt(EAdType::SoloSupportTowerTicket)));
    if (name == "ChallengeTicketAd") {
      return with("id", Json(ToInt(EAdType::SoloChallengeModeTicket)));
    }
    if (name == "SoloMatch") return with("id", Json(SoloId()));
    if (name == "Deck") {
      // The first deck with its first two towers swapped.
      std::vector<int64_t> towers = Me().Tower.Decks.Deck1;
      std::swap(towers.at(0), towers.at(1));
      Json deck = Json::Array();
      for (const int64_t tower : towers) deck.Add(Json(tower));
      RequestParams params = with("deck_name", Json("deck_1"));
      params.push_back({.ParamName = "deck", .Data = deck});
      return params;
    }
    if (name == "PlayingDeck") return with("deck_name", Json("deck_2"));
    if (name == "CoopAgainstTheComputer") {
      RequestParams params = with(
          "match_id", Ask("/match/create/v2", Json::Object({{"match_type", "coop"}}))["match_id"]);
      params.push_back({.ParamName = "match_type", .Data = Json("coop")});
      return params;
    }
    return with("id", Json(ChallengeId()));
  }

  /// The counts that the game shows, as it holds them.
  static Figures Shown() {
    const ServerModel& model = *ServerModel::Instance();
    const Models::Attr& attr = Me().Attr;
    Figures figures{{"gold", attr.Currency.Gold},
                    {"dia_free", attr.Currency.DiaFree},
                    {"coop_ticket", attr.CoopTicket.Count},
                    {"season_pass claimed_free", int64_t{std::ssize(attr.SeasonPass.ClaimedFree)}},
                    {"ads coop_ticket", attr.Ads.CoopTicket.DailyCount},
                    {"ads daily_shop_refresh", attr.Ads.DailyShopRefresh.DailyCount},
                    {"ads solo_ticket", attr.Ads.SoloTicket.DailyCount},
                    {"ads challenge_ticket", attr.Ads.ChallengeTicket.DailyCount},
                    {"mail", int64_t{std::ssize(Me().Message)}},
                    {"notices", int64_t{std::ssize(Me().MsgNotice)}},
                    {"nickname", int64_t{Me().Account.Profile.Nickname == "Anna"}},
                    {"solo_ticket", model.Solomode.SoloTicket},
                    {"solo unclaimed", int64_t{!model.Solomode.Unclaimed.empty()}},
                    {"challenge_ticket", model.Challenge.ChallengeTicket},
                    {"challenge unclaimed", int64_t{!model.Challenge.Unclaimed.empty()}},
                    {"active deck", int64_t{Me().Tower.Decks.Active == "deck_2"}}};
    for (size_t place = 0; place < Me().Tower.Decks.Deck1.size(); ++place) {
      figures[Format("deck_1 {0}", place)] = Me().Tower.Decks.Deck1[place];
    }
    for (const Models::Block& block : Me().Tower.Blocks) {
      figures[Format("tower {0} lv", block.Id)] = block.Lv;
      figures[Format("tower {0} exp", block.Id)] = block.Exp;
    }
    return figures;
  }

  /// The same counts, as the backend holds them.
  Figures Held() {
    const Json attr = Json::Object({{"currency", Ask("/attr/currency")["currency"]},
                                    {"coop_ticket", Ask("/attr/coop_ticket")["coop_ticket"]},
                                    {"season_pass", Ask("/attr/season_pass")["season_pass"]},
                                    {"ads", Ask("/attr/ads")["ads"]}});
    const Json mail = Ask("/message");
    const Json solo = Ask("/solomode", Json::Object({{"id", SoloId()}}))["solomode"];
    const Json challenge = Ask("/challenge", Json::Object({{"id", ChallengeId()}}))["challenge"];
    const Json ads = attr["ads"];
    Figures figures{
        {"gold", attr["currency"].GetLong("gold")},
        {"dia_free", attr["currency"].GetLong("dia_free")},
        {"coop_ticket", attr["coop_ticket"].GetLong("count")},
        {"season_pass claimed_free", attr["season_pass"]["claimed_free"].Count() + int64_t{0}},
        {"ads coop_ticket", ads["coop_ticket"].GetLong("daily_count")},
        {"ads daily_shop_refresh", ads["daily_shop_refresh"].GetLong("daily_count")},
        {"ads solo_ticket", ads["solo_ticket"].GetLong("daily_count")},
        {"ads challenge_ticket", ads["challenge_ticket"].GetLong("daily_count")},
        {"mail", mail["message"].Count() + int64_t{0}},
        {"notices", mail["msg_notice"].Count() + int64_t{0}},
        {"nickname", int64_t{Ask("/account")["account"]["profile"].GetText("nickname") == "Anna"}},
        {"solo_ticket", solo.GetLong("solo_ticket")},
        {"solo unclaimed", int64_t{!solo.GetText("unclaimed").empty()}},
        {"challenge_ticket", challenge.GetLong("challenge_ticket")},
        {"challenge unclaimed", int64_t{!challenge.GetText("unclaimed").empty()}}};
    const Json decks = Ask("/tower/decks")["decks"];
    figures["active deck"] = int64_t{decks.GetText("active") == "deck_2"};
    const std::vector<int64_t> deck = decks.GetLongList("deck_1");
    for (size_t place = 0; place < deck.size(); ++place) {
      figures[Format("deck_1 {0}", place)] = deck[place];
    }
    const Json blocks = Ask("/tower/blocks")["tower"]["blocks"];
    for (const Json& block : blocks.Items()) {
      figures[Format("tower {0} lv", block.GetLong("id"))] = block.GetLong("lv");
      figures[Format("tower {0} exp", block.GetLong("id"))] = block.GetLong("exp");
    }
    return figures;
  }
};

// Each buy or claim is made from home, on an account that lets it be carried out, and fails in each
// way. What the game holds is then what the backend holds: the event pages' tickets, a tower's
// level and cards, the pass's claimed steps, the mail, the ads left and the wallet are drawn from
// it. A refused or unsent request changed nothing, and the game's figures stand as they were.
TEST_P(FiguresAfterAFailedRequestTest, TheGameHoldsWhatTheBackendHoldsOnceItsCallerHearsOfIt) {
  const auto& [move, failure] = GetParam();
  LaunchIntercepted();
  AwaitHome();
  // The event pages are loaded as the player opens them.
  Await(SoloEvent::SupportTower.Load(SoloId()));
  Await(SoloEvent::ChallengeMode.Load(ChallengeId()));
  RequestParams params = Prepare(move.name);
  // What the game held before the request is what the backend held then.
  Await(SoloEvent::SupportTower.Load(SoloId()));
  Await(SoloEvent::ChallengeMode.Load(ChallengeId()));
  using enum EServerApi;
  for (const EServerApi read :
       {AttrCurrency, AttrCoopTicket, AttrSeasonPass, AttrAds, Tower, Message, Account}) {
    Await(ServerRequester::Instance()->RequestAsync(
        read, {{.ParamName = "token", .Data = Json(Me().Token)}}, -1));
  }
  const Figures before = Held();
  ASSERT_EQ(Shown(), before);

  Fail(move.path, failure);
  std::erase_if(params, [](const RequestParam& param) { return param.Data.IsNull(); });
  // The alert of the failure is closed as the player closes it.
  bool isAnswered = false;
  ResponseData outcome;
  ServerRequester::Instance()->Request(
      [&](const ResponseData& response) {
        outcome = response;
        isAnswered = true;
      },
      move.api, params);
  int alerts = 0;
  for (; !isAnswered && alerts < 4; ++alerts) {
    if (RunUntil([&] { return isAnswered; }, 2)) break;
    DismissAlert();
  }
  ASSERT_TRUE(isAnswered);
  const Figures held = Held();
  EXPECT_EQ(Shown(), held);
  // The player hears what became of it: one that the backend carried out went through, with no
  // alert of a failure, and one that it did not failed.
  EXPECT_EQ(outcome.Success, failure.IsCarriedOut()) << outcome.Message;
  EXPECT_EQ(alerts == 0, failure.IsCarriedOut());
  if (!failure.IsCarriedOut()) EXPECT_EQ(held, before) << "nothing was carried out";
  if (failure.IsCarriedOut()) EXPECT_NE(held, before) << "the request was carried out";
  // Every attempt went under the one key, so the backend carried it out once at the most.
  const std::vector<std::string> keys = SentKeys(move.path);
  ASSERT_FALSE(keys.empty());
  EXPECT_THAT(keys, testing::Each(keys.front()));
  EXPECT_FALSE(keys.front().empty());
  if (!failure.IsCarriedOut()) EXPECT_EQ(keys.size(), 1U) << "sent again behind the player";
}

std::string NameOf(const testing::TestParamInfo<std::tuple<Move, RequestFailure>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         Replace(std::get<1>(info.param).what, "unreadable", "cut");
}

INSTANTIATE_TEST_SUITE_P(Every, FiguresAfterAFailedRequestTest,
                         testing::Combine(testing::ValuesIn(EveryMove),
                                          testing::ValuesIn(EveryRequestFailure)),
                         NameOf);

}  // namespace
}  // namespace Lumaris
