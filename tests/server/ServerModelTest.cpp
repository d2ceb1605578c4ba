/*
 * Feeds JSON answers to the shared ServerModel and checks what the model then holds, announces and
 * saves. A fixture opens the game and takes the model's instance; its helpers send text through
 * ParseServerData or build a single record straight from text. Answers sent within one test build
 * on each other, so the order of the calls is part of each case: an early answer sets the state
 * that a later one must change, keep or replace. Several tests go past the model to observers, the
 * token manager, the static tables or a process-wide country code.
 */
#include "game/server/ServerModel.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <tuple>

#include "base/Text.h"
#include "game/app/UserTokenManager.h"
#include "game/data/statics/Statics.h"
#include "game/events/UserDataManager.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "protocol/sheets/SheetBook.h"
#include "support/ExpectedErrors.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

using namespace Models;
using testing::ElementsAre;

class ServerModelTest : public GameTest {
 protected:
  void SetUp() override {
    Open();
    model = ServerModel::Instance();
  }

  // Sends one answer as if it came from the given endpoint and hands back what the parse returns.
  // The endpoint matters: with Statik, the same kind of body leaves the model's time and gold as
  // they were.
  Json Route(std::string_view body, EServerApi api = EServerApi::Account) {
    return model->ParseServerData(api, body);
  }

  // Builds one record from its text without going through the model, for tests of a record's own
  // methods. The model's state is not involved, so such a test needs no earlier answer.
  template <typename T>
  static T Read(std::string_view text) {
    return FromJson<T>(Json::Parse(text));
  }

  Ref<ServerModel> model;
};

TEST_F(ServerModelTest, AnAnswerRefinesOnlyWhatItNames) {
  Owner listener;
  std::vector<std::pair<int64_t, EServerApi>> heard;
  UserTokenManager::Instance()->OnTokenRefreshed.Subscribe(
      &listener, [&](const Json& payload, EServerApi api) {
        heard.emplace_back(payload.GetLong("exp"), api);
      });
  // The state that the next answer is measured against. The trophy is sent as the text "12" and
  // must still be read as the number 12.
  Route(R"({"time":5,"user_init":{"user_id":"ann","attr":{"currency":{"gold":7,"trophy":"12"}},
            "match":{"histories":[{},{}],"unclaimed":"m1"},"message":[{"sid":1}]}})");
  EXPECT_TRUE(heard.empty()) << "that answer brought no token";
  // A token as the server issues them: header, payload {"exp":99}, signature.
  Route(R"({"token":"head.eyJleHAiOjk5fQ.sign","currency":{"gold":0},"match":{"histories":"broken"},
            "nickname":"x","coop_ranking_item":{"host":{"trophy":1}},
            "coop_ranking_item_host":{"trophy":2}})");
  const UserInit& user = model->UserInit;
  EXPECT_EQ(model->Token(), "head.eyJleHAiOjk5fQ.sign");
  EXPECT_THAT(heard, ElementsAre(std::pair<int64_t, EServerApi>(99, EServerApi::Account)));
  EXPECT_EQ(user.UserId, "ann");
  // A gold of 0 that is named replaces the 7, while the trophy, which the second answer leaves
  // out, stays 12.
  EXPECT_EQ(user.Attr.Currency.Gold, 0);
  EXPECT_EQ(user.Attr.Currency.Trophy, 12);
  // A text where a list belongs is ignored, so the two earlier histories remain. Both were sent as
  // empty objects: without an id they do not count as repeats of each other.
  EXPECT_EQ(user.Match.Histories.size(), 2u);
  EXPECT_EQ(user.Match.Unclaimed, "m1");
  // The nickname came at the top level of the answer, which is not where the profile's is read
  // from.
  EXPECT_EQ(user.Account.Profile.Nickname, "");
  // Both keys reach the same host record; the value 2 from coop_ranking_item_host prevails over
  // the nested 1.
  EXPECT_EQ(model->CoopRankingItem.Host.Trophy, 2);

  // An empty list is a value of its own and clears the messages, unlike the malformed histories
  // above.
  Route(R"({"message":[]})");
  EXPECT_TRUE(user.Message.empty());
  Route(R"({"time":9,"currency":{"gold":1}})", EServerApi::Statik);
  EXPECT_EQ(model->Time, 5);
  EXPECT_EQ(user.Attr.Currency.Gold, 0);
}

// An amount of the wallet or of a hand of tickets below none is no amount that any honest server
// sends: it leaves the amount as it was, where the top bar once showed "-1201" gold and the game
// went by it, until the next answer. None, or any amount above it, is read as it comes.
TEST_F(ServerModelTest, AnAmountBelowNoneLeavesTheAmountAsItWas) {
  const Attr& attr = model->UserInit.Attr;
  // Section of the answer, key within it, and a reader of the field it lands in. The readers
  // capture by reference, so a call gives the amount as it stands after the latest answer.
  const std::vector<std::tuple<std::string, std::string, std::function<int64_t()>>> amounts = {
      {"currency", "trophy", [&] { return attr.Currency.Trophy; }},
      {"currency", "coop_key", [&] { return attr.Currency.CoopKey; }},
      {"currency", "gold", [&] { return attr.Currency.Gold; }},
      {"currency", "dia_google", [&] { return attr.Currency.DiaGoogle; }},
      {"currency", "dia_ios", [&] { return attr.Currency.DiaIos; }},
      {"currency", "dia_free", [&] { return attr.Currency.DiaFree; }},
      {"coop_ticket", "count", [&] { return attr.CoopTicket.Count; }},
      {"coop_ticket", "max", [&] { return attr.CoopTicket.Max; }},
      {"solomode", "solo_ticket", [&] { return model->Solomode.SoloTicket; }},
      {"challenge", "challenge_ticket", [&] { return model->Challenge.ChallengeTicket; }},
  };
  for (const auto& [section, key, amount] : amounts) {
    const auto send = [&](const char* value) {
      // Doubled braces print as single ones, giving for example {"currency":{"gold":-1}}. The
      // value goes in unquoted, so "\"-5\"" arrives as a JSON text and the others as numbers.
      Route(Format(R"({{"{0}":{{"{1}":{2}}}}})", section, key, value));
    };
    // Starting from 7 rather than 0 tells a refused amount apart from one that was raised to none.
    send("7");
    for (const char* belowNone : {"-1", "\"-5\"", "-9223372036854775808"}) {
      send(belowNone);
      EXPECT_EQ(amount(), 7) << key << " " << belowNone;
    }
    send("0");
    EXPECT_EQ(amount(), 0) << key;
    // The largest 64-bit value must arrive exactly; a detour through a double would round it.
    send("9223372036854775807");
    EXPECT_EQ(amount(), INT64_MAX) << key;
  }
}

// An answer that names one tower, match, mail or emoticon twice holds it once: the copy would be
// shown twice, and a tower's would add its upgrades to the critical damage a second time.
TEST_F(ServerModelTest, AListThatRepeatsAnItemHoldsItOnce) {
  // The repeats differ in their other fields, which shows that the first item is the one kept:
  // tower 1 stays at level 3, not 9, and match m1 stays a win.
  Route(R"({"user_init":{
      "tower":{"blocks":[{"id":1,"lv":3},{"id":2,"lv":1},{"id":1,"lv":9}]},
      "match":{"histories":[{"match_id":"m1","match_result":"win"},{"match_id":"m2"},
                            {"match_id":"m1","match_result":"lose"}]},
      "message":[{"uid":"a","sid":1},{"uid":"a","sid":2},{"sid":3},{"sid":4}],
      "emoticon":{"list":[{"id":5},{"id":6},{"id":5},{"id":5}]}}})");
  const UserInit& user = model->UserInit;
  std::vector<std::pair<int64_t, int64_t>> towers;
  for (const Block& block : user.Tower.Blocks) towers.emplace_back(block.Id, block.Lv);
  EXPECT_THAT(towers,
              ElementsAre(std::pair<int64_t, int64_t>(1, 3), std::pair<int64_t, int64_t>(2, 1)));
  std::vector<std::string> matches;
  for (const MatchHistory& history : user.Match.Histories) {
    matches.push_back(history.MatchId + " " + history.MatchResult);
  }
  // The space after m2 is the separator above, followed by a result that was never sent.
  EXPECT_THAT(matches, ElementsAre("m1 win", "m2 "));
  std::vector<int64_t> mails, emoticons;
  for (const MessageItem& mail : user.Message) mails.push_back(mail.Sid);
  EXPECT_THAT(mails, ElementsAre(1, 3, 4)) << "an item without its id names none";
  for (const EmoticonItem& emoticon : user.Emoticon.List) emoticons.push_back(emoticon.Id);
  EXPECT_THAT(emoticons, ElementsAre(5, 6));
}

// Every other list of things that the server names by an id holds each once too: a repeated slot
// would be offered twice, a repeated rival would push the player's own rank down, a repeated
// friend would count twice towards an invitation's rewards.
TEST_F(ServerModelTest, EveryListOfThingsNamedByAnIdHoldsEachOnce) {
  using Keys = std::vector<std::string>;
  // Lists the chosen id of each item as text, so that numeric and textual ids can be compared with
  // the same expected keys.
  const auto keysOf = [](const auto& list, auto key) {
    Keys keys;
    for (const auto& item : list) keys.push_back(fmt::format("{}", item.*key));
    return keys;
  };
  const UserInit& user = model->UserInit;
  // One row for each list. The text is filled in two steps: the ids go into copies of the item,
  // then the joined copies go into the answer. For the notices, the order 1, 2, 1 sends ids n1,
  // n2, n1 and must leave n1, n2.
  const struct {
    const char* name;
    /// Items named by the ids given, each a JSON text with `$` for the id.
    const char* answer;
    const char* item;
    std::function<Keys()> kept;
  } lists[] = {
      {"season pass, free", R"({"season_pass":{"claimed_free":[$]}})", R"({"id":$})",
       [&] { return keysOf(user.Attr.SeasonPass.ClaimedFree, &ClaimedPass::Id); }},
      {"season pass, paid", R"({"season_pass":{"claimed_paid":[$]}})", R"({"id":$})",
       [&] { return keysOf(user.Attr.SeasonPass.ClaimedPaid, &ClaimedPass::Id); }},
      {"daily shop", R"({"daily_shop":{"items":[$]}})", R"({"slot_id":$})",
       [&] { return keysOf(user.DailyShop.Items, &Slot::SlotId); }},
      {"notices", R"({"user_init":{"msg_notice":[$]}})", R"({"id":"n$"})",
       [&] { return keysOf(user.MsgNotice, &MsgNoticeItem::Id); }},
      {"invited friends", R"({"invite":{"invites":[$]}})", R"({"user_id":"u$"})",
       [&] { return keysOf(model->Invite.Invites, &InviteItem::UserId); }},
      {"invitation rewards", R"({"invite_item":{"reward":[$]}})", R"({"id":$})",
       [&] { return keysOf(model->Invite.Self.Reward, &InviteRewardItem::Id); }},
      {"versus ranking", R"({"ranking":{"pvp_ranking":[$]}})", R"({"user_id":"u$"})",
       [&] { return keysOf(user.Ranking.PvpRanking, &PvpRankingItem::UserId); }},
      {"co-op ranking", R"({"ranking":{"coop_ranking":[$]}})", R"({"match_id":"m$"})",
       [&] { return keysOf(user.Ranking.CoopRanking, &CoopRankingItem::MatchId); }},
      {"solo event rivals", R"({"solomode_group":{"info":[$]}})", R"({"user_id":"u$"})",
       [&] { return keysOf(model->SoloModeGroup.InfoSorted, &EventGroupUserInfo::UserId); }},
      {"challenge rivals", R"({"challenge_group":{"info":[$]}})", R"({"user_id":"u$"})",
       [&] { return keysOf(model->ChallengeModeGroup.InfoSorted, &EventGroupUserInfo::UserId); }},
  };
  // Every order of three items among two ids.
  const std::vector<std::vector<int>> orders = {{1, 2, 1}, {1, 1, 2}, {2, 1, 1}, {1, 1, 1}};
  for (const auto& list : lists) {
    // The key as the record holds it: the id, and the letter that the item puts before it.
    const std::string_view item = list.item;
    const size_t mark = item.find('$');
    // In {"id":$} the character before the mark is a colon, so the key is the bare number; in "u$"
    // it is the letter u, giving u1. The mark must not open the item, or this would read before
    // its start.
    const char before = item[mark - 1];
    const std::string letter = std::isalpha(before) ? std::string(1, before) : "";
    // The orders go to the same model one after another, so each answer must also replace the list
    // before it: after 2, 1, 1 the order 1, 1, 1 has to leave a single item. The rivals are sent
    // without score or time, so they tie and have to keep the order in which they came.
    for (const std::vector<int>& order : orders) {
      std::vector<std::string> items;
      Keys firstOfEach;
      for (const int id : order) {
        items.push_back(Replace(list.item, "$", std::to_string(id)));
        const std::string key = letter + std::to_string(id);
        if (std::ranges::find(firstOfEach, key) == firstOfEach.end()) firstOfEach.push_back(key);
      }
      Route(Replace(list.answer, "$", Join(items, ",")));
      EXPECT_EQ(list.kept(), firstOfEach) << list.name << ": " << Join(items, ",");
    }
  }
}

TEST_F(ServerModelTest, RecordsAnnounceEveryParse) {
  using enum EObserverKey;
  struct Ear : ObserverManager::IReceiver {
    void OnReceive(EObserverKey key, Hashtable&) override { Heard.push_back(key); }
    std::vector<EObserverKey> Heard;
  } ear;
  // Also the order in which the announcements are expected. The answer below names coop_ticket
  // before currency, yet the currency is heard first.
  const std::vector keys = {LobbyCurrencyUpdated, LobbyCoopTicketUpdated, LobbyTowerModelUpdated,
                            LobbySoloTicketUpdated, LobbyChallengeTicketUpdated};
  for (const EObserverKey key : keys) ObserverManager::Instance()->Register(&ear, key);
  // Neither ads nor decks may set off one of the five keys, although they sit beside sections that
  // do.
  Route(R"({"attr":{"ads":{}},"decks":{}})");
  // Empty sections, and even a currency that is a number instead of an object, are announced, once
  // each.
  Route(R"({"attr":{"coop_ticket":{},"currency":3},"tower":{},"solomode":{},"challenge":{}})");
  EXPECT_EQ(ear.Heard, keys);
}

TEST_F(ServerModelTest, ADiffIsConsumedOnce) {
  Route(R"({"reward":{"diff":{"attr":{"currency":{"trophy":3}},"tower":{"blocks":[{"id":4}]}}}})");
  // Consuming the tower type yields no amount and does not use up the list of towers, which the
  // next line still finds.
  EXPECT_EQ(model->Diff.Consume(Diff::Type::Tower), 0);
  EXPECT_EQ(model->GetTowerDiff().Count(), 1);
  // A new diff replaces the pending one whole: the trophy of 3 that nobody consumed is gone, and
  // so are the towers.
  Route(R"({"diff":{"attr":{"currency":{"dia_free":5,"dia_ios":2,"gold":-100}}}})");
  // An answer without a diff leaves the pending one waiting.
  Route("{}");
  // Free and paid gems are consumed together, 5 + 2, and a second call finds nothing left. The
  // gold may be negative here, since a diff is a change and not an amount.
  EXPECT_EQ(model->ConsumeDiaDiff(), 7);
  EXPECT_EQ(model->ConsumeDiaDiff(), 0);
  EXPECT_EQ(model->ConsumeGoldDiff(), -100);
  EXPECT_EQ(model->ConsumeTrophyDiff(), 0);
  EXPECT_FALSE(model->GetTowerDiff()) << "the towers belonged to the reward before";
}

TEST_F(ServerModelTest, AShortDeckOrABadIndexIsNotReadPastTheEnd) {
  Decks& decks = model->UserInit.Tower.Decks;
  Route(R"({"decks":{"deck_1":[3,"7",12,1,5,9]}})");
  // Two numbers are too few for a deck, so the list is refused as a whole and not merged over the
  // first two places.
  Route(R"({"decks":{"deck_1":[2,4]}})");
  EXPECT_THAT(decks.Deck1, ElementsAre(3, 7, 12, 1, 5, 9)) << "the previous list, whole";
  EXPECT_EQ(decks.SaveAsJson()["deck_1"].Count(), 6);
  // Purple takes the fifth number of the list, here 5, which is Ice.
  EXPECT_EQ(decks.PlayingDeckInfo().at(EBlockType::NormalPurple), EBlockSkillType::Ice);
  EXPECT_TRUE(decks.IsEquipped(EBlockSkillType::Laser));
  EXPECT_FALSE(decks.IsEquipped(EBlockSkillType::Poison));
  // Index 3 gives the same deck as index 0 instead of reading past the decks.
  EXPECT_EQ(decks.GetDeckByIndex(3), decks.GetDeckByIndex(0));
}

TEST_F(ServerModelTest, ADeckNumberPastTheSkillsIsNoSkillNeverAnotherOne) {
  // The four bad numbers must each give no skill, without spoiling the good fifth one. Cut to a
  // byte, 300 would turn into 44 and -1 into 255.
  Route(R"({"decks":{"deck_1":[300,-1,0,51,5]}})");
  const Decks::Deck& deck = model->UserInit.Tower.Decks.GetDeckByIndex(0);
  for (const EBlockType colour : {EBlockType::NormalRed, EBlockType::NormalYellow,
                                  EBlockType::NormalGreen, EBlockType::NormalBlue}) {
    EXPECT_EQ(deck.at(colour), EBlockSkillType::None) << ToInt(colour);
  }
  EXPECT_EQ(deck.at(EBlockType::NormalPurple), EBlockSkillType::Ice);
}

// A tower id held in a narrower type would name the tower of its lowest byte: 257 would be Fire.
TEST_F(ServerModelTest, ATowerIdPastWhatATowerTypeHoldsNamesNoTower) {
  Testing::AllowError("has no block_skill row");
  // The damage and the list of upgradable towers are worked out from these tables, so they are
  // loaded before the first measurement.
  const Json sheets =
      SheetBook::Load(SheetBook::ShippedFolder()).ToJson({"block_skill", "block_lv", "system"});
  for (const auto& [name, rows] : sheets.Members()) Statics::Instance()->ParseStatics(name, rows);
  // Measures what a single owned tower does in three places that depend on its id. The blocks are
  // cleared first so that no tower of an earlier call adds to the result; the large exp lets a
  // real tower count as upgradable.
  const auto towers = [&](int64_t id) {
    model->UserInit.Tower.Blocks.clear();
    Route(Format(R"({{"tower":{{"blocks":[{{"id":{0},"lv":2,"exp":99999}}]}}}})", id));
    return std::tuple(model->GetCriticalDamage(),
                      UserDataManager::Instance()->GetUpdatableTowerIds(),
                      EBlockSkillTypeExtension::ToRareness(id));
  };
  const auto [noneDamage, noneUpdatable, noneRareness] = towers(0);
  const auto [fireDamage, fireUpdatable, fireRareness] = towers(1);
  // Tower 1 must visibly differ from no tower. Otherwise the comparisons below would hold even if
  // the ids were cut short.
  ASSERT_GT(fireDamage, noneDamage);
  ASSERT_THAT(fireUpdatable, ElementsAre(1));
  // The lowest bytes of these ids are 1, 22, 1, 1 and 48. The fourth also becomes 1 when cut to 32
  // bits, so a check made after such a cut would miss it.
  for (const int64_t id : {int64_t{257}, int64_t{256 + 22}, int64_t{-255}, (int64_t{1} << 32) + 1,
                           (int64_t{1} << 40) + 48}) {
    EXPECT_EQ(EBlockSkillTypeExtension::FromId(id), EBlockSkillType::None) << id;
    EXPECT_EQ(towers(id),
              std::tuple(noneDamage, std::vector<int>{}, EBlockSkillRareness::NotDefined))
        << id;
  }
}

TEST_F(ServerModelTest, KeyValueEntriesAccumulateApartFromTheAnswer) {
  Json answer = Route(R"({"kv":{"tutorial":{"level":3,"events":"201"}}})")["kv"]["tutorial"];
  // Edits the returned answer; the stored entries must not share that data, so events is still
  // "201" below.
  answer.Set("events", "edited by a caller");
  // The merge reaches inside an entry: level becomes 4, while events, not named this time,
  // survives.
  Route(R"({"kv":{"tutorial":{"level":4},"push_topics":1}})");
  EXPECT_EQ(model->Kv.KvNode.Dump(), R"({"tutorial":{"level":4,"events":"201"},"push_topics":1})");
}

TEST_F(ServerModelTest, AGroupRanksByScoreThenByWhoCameFirst) {
  EXPECT_EQ(model->SoloModeGroup.GetUserRank(), -1);
  // Sorted, the scores are 300 from time 4, then ann's 300 from time 9, then 120, which makes her
  // rank 2 counting from 1. The two entries without a user_id are both kept. Before any group
  // arrived the rank was -1.
  Route(R"({"user_init":{"user_id":"ann"},"solomode_group":{"info":[{"score":120,"updated":5},
            {"score":300,"updated":9,"user_id":"ann"},{"score":300,"updated":4}]}})");
  EXPECT_EQ(model->SoloModeGroup.GetUserRank(), 2);
  EXPECT_EQ(model->SoloModeGroup.InfoSorted[0].Updated, 4);
}

TEST_F(ServerModelTest, TheWinningRateIsCutOffInSinglePrecision) {
  // No games at all gives 0 instead of a division by zero, and 2 of 3 is cut to 66. For 53 of 100
  // the ratio is taken first: as a float it lies just under 0.53, and times 100 just under 53,
  // hence 52.
  for (const auto [win, lose, rate] :
       {std::array{0, 0, 0}, {3, 0, 100}, {2, 1, 66}, {53, 47, 52}}) {
    EXPECT_EQ(FromJson<PvpStatistics>(Json::Object({{"win", win}, {"lose", lose}})).WinningRate(),
              rate);
  }
}

TEST_F(ServerModelTest, RecordsAreSavedAsTexts) {
  // Numbers and flags are written as texts, and fields that were never sent appear with their
  // defaults.
  EXPECT_EQ(
      Read<DailyShop>(R"({"items":[{"slot_id":12,"_is_welcome_box":true}]})").SaveAsJson().Dump(),
      R"({"items":[{"slot_id":"12","price":"","reward":"","enabled":"False","updated":"0",)"
      R"("_is_welcome_box":"True"}],"created":"0","shop_id":""})");
  const Json mail = Read<MessageItem>(R"({"type":1,"attributes":{"reward":"x"}})").SaveAsJson();
  // When saved, a mail's attributes hold the type as well, with the attributes that were read
  // nested one level deeper.
  EXPECT_EQ(mail["attributes"].Dump(), R"({"type":"1","attributes":{"reward":"x"}})");
}

TEST_F(ServerModelTest, NoticesAreChosenByPlatformOrVersionAndWordedByCountry) {
  // The text "null" as an upper version sets no limit, and the platform letter is matched by case:
  // "A" fits, "a" does not.
  const std::pair<const char*, bool> cases[] = {
      {R"({"version_min":"1.0.0","version_max":"null"})", true},
      {R"({"version_min":"999.0.0"})", false},
      {R"({"version_max":"0.9.9"})", false},
      {R"({"os":"a"})", false},
      {R"({"os":"A"})", true},
  };
  for (const auto& [text, isAvailable] : cases) {
    // Expiry is set a little after the test's clock, so that only the version or platform decides.
    const Json notice = Json::Parse(text).Set("expires", *options.NowMs + 1000);
    EXPECT_EQ(FromJson<MsgNoticeItem>(notice).IsAvailable(), isAvailable) << text;
  }

  // The country code is static and outlives this test, so the old value is kept here and put back
  // at the end.
  const std::string country = std::exchange(VelmoraUtils::CountryCode, "KR");
  // The fallback to English works field by field: the null title is taken from there, while the
  // body stays Korean.
  const auto notice = Read<MsgNoticeItem>(
      R"({"Korean":{"title":null,"body":"본문"},"English":{"title":"Title","body":"Body"}})");
  EXPECT_EQ(notice.GetTitle() + notice.GetBody(), "Title본문");
  VelmoraUtils::CountryCode = country;
}

}  // namespace
}  // namespace Lumaris
