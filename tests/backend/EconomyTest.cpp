#include "GameServerFixture.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Invitations.h"
#include "backend/rules/Wallet.h"
#include "base/Text.h"
#include "protocol/Endpoint.h"

namespace Velmora::Backend {
namespace {

class EconomyTest : public GameServerTest {
 protected:
  Json BuyBox(const char* name, std::string previous = "") {
    Json body = Json::Object({{"token", ann.Token}, {"box_name", name}});
    if (!previous.empty()) body.Set("last_purchased_box_id", previous);
    return Post("/purchase/box", body);
  }

  int ClaimSlot(const Json& shop, int slot) {
    return CodeOf(ann, "/daily_shop/claim", {{"slot_id", slot}, {"shop_id", shop["shop_id"]}});
  }

  void SetTutorialLevel(const User& user, const Json& level) {
    const Json entry = Json::Object({{"tutorial", Json::Object({{"level", level}})}});
    Ask(user, "/kv/put", {{"payload", entry.Dump()}});
  }

  /// Makes a match against the computer at the player's tutorial level; its id.
  std::string BeginAgainstTheComputer(const User& user, const char* type = "pvp") {
    const std::string id =
        Ask(user, "/match/create/v2", {{"match_type", type}}).GetText("match_id");
    Ask(user, "/match/ai", {{"match_id", id}, {"match_type", type}});
    return id;
  }

  Json Lose(const User& user, const std::string& match) {
    return Post("/match/claim/pvp", Json::Object({{"token", user.Token},
                                                  {"match_id", match},
                                                  {"match_result", "lose"},
                                                  {"boss_killed", 0}}));
  }

  /// Plays the guided match of the player's tutorial step for `ms` and loses it.
  void PlayGuidedMatch(const User& user, int64_t ms = MatchMs) {
    const std::string match = BeginAgainstTheComputer(user);
    now += ms;
    Lose(user, match);
  }

  /// A player whom `inviter` invited, through the tutorials as the client takes it: the first
  /// guided match, the deck change, and the galaxy power's match, at whose lesson's end the
  /// client claims while the match plays on.
  User Invited(const std::string& platformId, const User& inviter) {
    const User newcomer = LogIn(platformId, {{"invite_uid", inviter.Id}});
    PlayGuidedMatch(newcomer);
    SetTutorialLevel(newcomer, 2);
    const std::string last = BeginAgainstTheComputer(newcomer);
    now += MatchMs;
    SetTutorialLevel(newcomer, 3);
    Ask(newcomer, "/invite/reward", {{"id", 1}});
    Lose(newcomer, last);
    return newcomer;
  }

  /// Longer than any guided match takes; shorter than a match that can end at all.
  static constexpr int64_t MatchMs = 60'000, GivenUpMs = 1'000;

  const User ann = LogIn("ann");
};

TEST_F(EconomyTest, ABoxAddsExactlyWhatItsDiffLists) {
  SetCurrency(ann, {{"dia_free", 160}});
  const Json before = Snapshot(ann);
  const Json bought = BuyBox("PLATINUM_BOX");
  EXPECT_EQ(bought["currency"].GetInt("dia_free"), 0);
  EXPECT_EQ(bought["currency"].GetInt("gold"),
            before["attr"]["currency"].GetInt("gold") +
                bought["diff"]["attr"]["currency"].GetInt("gold"));
  int cards = 0;
  for (const Json& gain : bought["diff"]["tower"]["blocks"].Items()) {
    const Json old = FindItem(before["tower"]["blocks"], "id", gain["id"]);
    EXPECT_EQ(FindItem(bought["tower"]["blocks"], "id", gain["id"]).GetInt("exp"),
              old.GetInt("exp") + gain.GetInt("exp"));
    EXPECT_EQ(gain["created"] == gain["updated"], old.IsNull());
    cards += gain.GetInt("exp");
  }
  EXPECT_EQ(cards, 50 + 12 + 2);
}

TEST_F(EconomyTest, OnlyTheNextBoxOfTheSameKindIsCheaper) {
  SetCurrency(ann, {{"dia_free", 1000}});
  const std::string first = BuyBox("GOLD_BOX").GetText("last_purchased_box_id");
  EXPECT_EQ(BuyBox("DIA_BOX", first)["error"].GetInt("code"), 10305);
  const Json again = BuyBox("GOLD_BOX", first);
  EXPECT_EQ(again["currency"].GetInt("dia_free"), 1000 - 60 - 50);
  EXPECT_EQ(BuyBox("GOLD_BOX", first)["error"].GetInt("code"), 10305);
  // The box opened once again for less offers no further discount: before, every box after the
  // first cost the discounted price, each purchase naming the next.
  EXPECT_FALSE(again.Has("last_purchased_box_id"));
  const std::string next = BuyBox("GOLD_BOX").GetText("last_purchased_box_id");
  EXPECT_EQ(BuyBox("GOLD_BOX", next)["currency"].GetInt("dia_free"), 1000 - 2 * (60 + 50));
}

TEST_F(EconomyTest, ARefusedPurchaseChangesNothing) {
  SetCurrency(ann, {{"dia_free", 20}, {"dia_google", 9}, {"coop_key", 39}, {"gold", 0}});
  const Json before = Snapshot(ann);
  EXPECT_EQ(BuyBox("GOLD_BOX")["error"].GetInt("code"), 10310);
  EXPECT_EQ(BuyBox("COOP_BOX")["error"].GetInt("code"), 10310);
  EXPECT_EQ(BuyBox("DAILY_LEGEND_BOX")["error"].GetInt("code"), 10302);
  EXPECT_EQ(CodeOf(ann, "/purchase/gold", {{"id", 1}}), 10310);
  EXPECT_EQ(CodeOf(ann, "/purchase/coop_ticket"), 10310);
  EXPECT_EQ(ClaimSlot(before["daily_shop"], 2), 10310);
  EXPECT_EQ(Snapshot(ann), before);
}

// Ids and counts are whole numbers of 64 bits on the wire. One whose low 32 bits, or whose sign
// turned around, would name a row or a count that pays must pay nothing, on every endpoint.
TEST_F(EconomyTest, NoNumberBeyondWhatAnEndpointTakesPaysAnything) {
  const Json before = Snapshot(ann);
  // The texts that make the rest of each request good, so that only the number is wrong.
  const std::map<std::string_view, Json> texts = {{"uid", before["message"][0]["uid"]},
                                                  {"shop_id", before["daily_shop"]["shop_id"]},
                                                  {"box_name", "GOLD_BOX"},
                                                  {"deck_name", Accounts::DeckNames[0]}};
  const Json good = Json::Object({{"id", 4}, {"slot_id", 1}, {"block_id", 1}});
  const auto worth = [](const Json& account) {
    int64_t sum = account["attr"]["coop_ticket"].GetLong("count") +
                  account["attr"]["season_pass"].GetLong("exp");
    for (const auto& [key, amount] : account["attr"]["currency"].Members()) {
      if (key != "updated") sum += amount.AsLong();
    }
    for (const Json& tower : account["tower"]["blocks"].Items()) {
      sum += tower.GetLong("exp") + tower.GetLong("lv");
    }
    return sum;
  };
  const int64_t wrong[] = {-1,
                           -4,
                           std::numeric_limits<int32_t>::min(),
                           (int64_t{1} << 32) + 1,
                           (int64_t{1} << 32) + 4,
                           std::numeric_limits<int64_t>::min(),
                           (int64_t{1} << 53) + 1};
  for (const Endpoint& endpoint : EndpointTable::All) {
    if (endpoint.IsDevelopment()) continue;
    for (const RequestKey& attacked : endpoint.Keys()) {
      if (attacked.Kind != EKeyKind::Integer) continue;
      for (const int64_t number : wrong) {
        SCOPED_TRACE(Format("{0} {1} {2}", endpoint.Path, attacked.Name, number));
        Json body = Json::Object({{"token", ann.Token}});
        for (const RequestKey& key : endpoint.Keys()) {
          if (key.Name == "token") continue;
          const auto text = texts.find(key.Name);
          switch (key.Kind) {
            case EKeyKind::Integer:
              body.Set(key.Name,
                       key.Name == attacked.Name ? Json(number) : Json(good.GetLong(key.Name, 1)));
              break;
            case EKeyKind::Text:
              body.Set(key.Name, text == texts.end() ? Json("x") : text->second);
              break;
            case EKeyKind::Flag: body.Set(key.Name, false); break;
            case EKeyKind::IdList:
            case EKeyKind::EventList: body.Set(key.Name, Json::Array()); break;
          }
        }
        Post(endpoint.Path, body);
        EXPECT_LE(worth(Snapshot(ann)), worth(before));
      }
    }
  }
  // The same requests with the right numbers do pay: an ad's diamonds, the day's gift.
  EXPECT_EQ(Ask(ann, "/attr/ads/claim", {{"id", 4}})["diff"]["attr"]["currency"].GetInt("dia_free"),
            5);
  EXPECT_EQ(ClaimSlot(before["daily_shop"], 1), 0);
  EXPECT_GT(worth(Snapshot(ann)), worth(before) + 5);
}

TEST_F(EconomyTest, TheWelcomeBoxPaysForAFirstUpgrade) {
  const auto upgrade = [&](int id) {
    return CodeOf(ann, "/tower/blocks/levelup", {{"block_id", id}});
  };
  EXPECT_EQ(upgrade(1), 10307);
  EXPECT_EQ(upgrade(50), 10302);
  EXPECT_EQ(ClaimSlot(Snapshot(ann)["daily_shop"], 1), 0);

  const Json before = Snapshot(ann);
  EXPECT_EQ(upgrade(1), 0);
  const Json step = Rows(ann, "block_lv")[0];
  const Json tower = Snapshot(ann)["tower"]["blocks"][0];
  EXPECT_EQ(tower.GetInt("lv"), 2);
  EXPECT_EQ(tower.GetInt("exp"),
            before["tower"]["blocks"][0].GetInt("exp") - step.GetInt("normal"));
  EXPECT_EQ(Balance(ann, "gold"), before["attr"]["currency"].GetInt("gold") - step.GetInt("price"));
}

TEST_F(EconomyTest, ADeckIsFiveDifferentOwnedTowers) {
  const auto update = [&](const char* name, Json deck) {
    return CodeOf(ann, "/tower/decks/update", {{"deck_name", name}, {"deck", deck}});
  };
  EXPECT_EQ(update("deck_2", Json::Array({"1", "2", "5", "19", "9"})), 0);
  EXPECT_EQ(update("active", Json::Array({"1", "2", "5", "19", "9"})), 10306);
  EXPECT_EQ(update("deck_1", Json::Array({"1", "2", "5", "8"})), 10306);
  EXPECT_EQ(update("deck_1", Json::Array({"1", "2", "5", "8", "8"})), 10306);
  EXPECT_EQ(update("deck_1", Json::Array({"1", "2", "5", "8", "50"})), 10306);
}

TEST_F(EconomyTest, TheDayTurnsWhereThePlayersCountdownEnds) {
  const User kim = LogIn("kim", {{"timezone_offset", -540}});
  const Json shop = Ask(kim, "/daily_shop")["daily_shop"];
  Ask(kim, "/test/attr/coop_ticket/count/update", {{"count", 0}});

  now += 3 * Hour - 1001;
  EXPECT_EQ(Ask(kim, "/attr/coop_ticket")["coop_ticket"].GetInt("count"), 0);
  now += 1;
  Ask(kim, "/statik");
  const Json turned = Ask(kim, "/attr/coop_ticket");
  EXPECT_EQ(turned["coop_ticket"].GetInt("count"), 5);
  EXPECT_EQ(turned["daily_shop"]["items"].Count(), 6);
  EXPECT_EQ(CodeOf(kim, "/daily_shop/claim", {{"slot_id", 1}, {"shop_id", shop["shop_id"]}}),
            10305);

  LogIn("kim", {{"timezone_offset", 0}});
  EXPECT_EQ(Ask(LogIn("kim", {{"timezone_offset", -540}}), "/daily_shop")["daily_shop"],
            turned["daily_shop"]);
}

// The zone only moves where in the backend's day the player's turns: flipping it between its two
// ends, at every hour, brings no more new days than the backend's clock has seen pass.
TEST_F(EconomyTest, AZoneFlippedBackAndForthBringsNoMoreDaysThanHavePassed) {
  constexpr int64_t Ends[] = {16 * 60, -16 * 60};
  const auto ticketsAfterLogIn = [&](int64_t offset) {
    const User kim = LogIn("kim", {{"timezone_offset", offset}});
    const int64_t count = Ask(kim, "/attr/coop_ticket")["coop_ticket"].GetLong("count");
    Ask(kim, "/test/attr/coop_ticket/count/update", {{"count", 0}});
    return count;
  };
  ticketsAfterLogIn(Ends[0]);
  constexpr int DaysFlipped = 6;
  int newDays = 0;
  for (int hour = 1; hour <= DaysFlipped * 24; ++hour) {
    now += Hour;
    newDays += ticketsAfterLogIn(Ends[hour % 2]) == 5;
  }
  EXPECT_LE(newDays, DaysFlipped);
  EXPECT_GE(newDays, DaysFlipped - 1);

  // Kept in one zone, the day turns again where that zone's countdown ends.
  const int64_t turn = DateTime(2031, 5, 25, 16).UnixMilliseconds() - 1000;
  now = turn - Day;
  ticketsAfterLogIn(Ends[0]);
  now = turn - 1;
  EXPECT_EQ(ticketsAfterLogIn(Ends[0]), 0);
  now = turn;
  EXPECT_EQ(ticketsAfterLogIn(Ends[0]), 5);

  // The zone's clocks move an hour forward: that day begins at its midnight, an hour sooner. A
  // second hour the next day brings its day only a whole day after the last.
  now = turn + 23 * Hour - 1;
  EXPECT_EQ(ticketsAfterLogIn(Ends[0] - 60), 0);
  now += 1;
  EXPECT_EQ(ticketsAfterLogIn(Ends[0] - 60), 5);
  now = turn + 46 * Hour;
  EXPECT_EQ(ticketsAfterLogIn(Ends[0] - 120), 0);
  now = turn + 70 * Hour;
  EXPECT_EQ(ticketsAfterLogIn(Ends[0] - 120), 5);
}

TEST_F(EconomyTest, AdsAreLimitedAndARefreshDoesNotBringTheGiftBack) {
  const Json shop = Snapshot(ann)["daily_shop"];
  EXPECT_EQ(ClaimSlot(shop, 1), 0);
  EXPECT_EQ(ClaimSlot(shop, 1), 10301);
  const Json renewed = Ask(ann, "/attr/ads/claim", {{"id", 3}})["daily_shop"];
  EXPECT_NE(renewed["shop_id"], shop["shop_id"]);
  EXPECT_EQ(ClaimSlot(renewed, 1), 10301);
  EXPECT_EQ(CodeOf(ann, "/attr/ads/claim", {{"id", 3}}), 10304) << "too soon";

  for (int view = 1; view <= 3; ++view) {
    EXPECT_EQ(Ask(ann, "/attr/ads/claim", {{"id", 2}})["coop_ticket"].GetInt("count"), 5 + view);
  }
  EXPECT_EQ(CodeOf(ann, "/attr/ads/claim", {{"id", 2}}), 10304);
}

TEST_F(EconomyTest, SeasonStepsAreEarnedClaimedOnceAndStartOver) {
  const auto claim = [&](const User& user, int id) {
    return CodeOf(user, "/attr/season_pass/claim/free", {{"id", id}});
  };
  EXPECT_EQ(claim(ann, 2), 10303);
  Ask(ann, "/test/attr/season_pass/exp", {{"exp", 10}});
  EXPECT_EQ(claim(ann, 2), 0);
  EXPECT_EQ(claim(ann, 2), 10301);
  EXPECT_EQ(claim(ann, 101), 10302) << "a step of the next season";
  EXPECT_EQ(CodeOf(ann, "/attr/season_pass/claim/paid", {{"id", 2}}), 10303);

  now += 28 * Day;
  const Json pass = Snapshot(ann)["attr"]["season_pass"];
  EXPECT_EQ(pass.GetInt("season"), 2);
  EXPECT_EQ(pass.GetInt("exp"), 0);
  EXPECT_EQ(claim(LogIn("ann"), 101), 0);
}

TEST_F(EconomyTest, AnInvitationIsPaidForTheGuidedMatchesTheBackendSawPlayed) {
  const auto mailCount = [&](const User& user) { return Ask(user, "/message")["message"].Count(); };
  EXPECT_EQ(CodeOf(ann, "/invite/reward", {{"id", 1}}), 10303) << "not invited";

  // Whatever the client puts in its own store, the backend has seen no guided match played.
  const Json storedLevels[] = {3, 99, -1, "3", 3.5, Json::Object({{"level", 3}})};
  for (const Json& level : storedLevels) {
    const User bob = LogIn("bob-" + level.Dump(), {{"invite_uid", ann.Id}});
    SetTutorialLevel(bob, level);
    const Json spoof = Json::Object({{"guided_played", Json::Array().Add(0).Add(2)},
                                     {"private", Json::Object({{"guided_played", 0}})}});
    Ask(bob, "/kv/put", {{"payload", spoof.Dump()}});
    EXPECT_EQ(CodeOf(bob, "/invite/reward", {{"id", 1}}), 10303) << level.Dump();
  }

  // Guided matches given up before any match could have ended teach nothing, and a claim while
  // a match that is no guided one plays waits for nothing.
  const User cho = LogIn("cho", {{"invite_uid", ann.Id}});
  PlayGuidedMatch(cho, GivenUpMs);
  SetTutorialLevel(cho, 2);
  PlayGuidedMatch(cho);
  SetTutorialLevel(cho, 3);
  const std::string plain = BeginAgainstTheComputer(cho);
  EXPECT_EQ(CodeOf(cho, "/invite/reward", {{"id", 1}}), 10303);
  now += MatchMs;
  Lose(cho, plain);
  EXPECT_EQ(mailCount(cho), 1);

  // The client claims as the last guided match's lesson ends: paid when that match is over.
  const int annMail = mailCount(ann);
  const User dan = LogIn("dan", {{"invite_uid", ann.Id}});
  PlayGuidedMatch(dan);
  EXPECT_EQ(CodeOf(dan, "/invite/reward", {{"id", 1}}), 10303) << "one guided match to go";
  SetTutorialLevel(dan, 2);
  const std::string last = BeginAgainstTheComputer(dan, "coop");
  now += MatchMs;
  SetTutorialLevel(dan, 3);
  EXPECT_EQ(Ask(dan, "/invite/reward", {{"id", 1}})["message"].Count(), 1) << "the welcome only";
  EXPECT_EQ(CodeOf(dan, "/invite/reward", {{"id", 1}}), 10301);
  EXPECT_EQ(mailCount(ann), annMail);
  Ask(dan, "/match/claim/coop", {{"match_id", last}, {"max_wave", 1}, {"boss_killed", 0}});
  EXPECT_EQ(mailCount(dan), 2);
  EXPECT_EQ(mailCount(ann), annMail + 1);
  EXPECT_EQ(CodeOf(dan, "/invite/reward", {{"id", 1}}), 10301);

  // A claim after every guided match is over is paid at once, and once.
  const User eve = LogIn("eve", {{"invite_uid", ann.Id}});
  PlayGuidedMatch(eve);
  SetTutorialLevel(eve, 2);
  PlayGuidedMatch(eve);
  EXPECT_EQ(Ask(eve, "/invite/reward", {{"id", 1}})["message"].Count(), 2);
  EXPECT_EQ(CodeOf(eve, "/invite/reward", {{"id", 1}}), 10301);

  const Json uid = Ask(ann, "/message")["message"][1]["uid"];
  EXPECT_NE(CodeOf(eve, "/message/accept", {{"uid", uid}}), 0);
  const int64_t diamonds = Balance(ann, "dia_free");
  EXPECT_EQ(Ask(ann, "/message/accept", {{"uid", uid}})["message"].Count(), annMail + 1);
  EXPECT_EQ(CodeOf(ann, "/message/accept", {{"uid", uid}}), 10301);
  EXPECT_EQ(Balance(ann, "dia_free"), diamonds + 100);
}

TEST_F(EconomyTest, NewcomersWhoOnlyNameAnInviterKeepNoFriendFromPayingIt) {
  for (int named = 0; named < Invitations::MaxInvitesListed; ++named) {
    LogIn(Format("stranger-{0}", named), {{"invite_uid", ann.Id}});
  }
  const int annMail = Ask(ann, "/message")["message"].Count();
  Invited("friend", ann);
  EXPECT_EQ(Ask(ann, "/message")["message"].Count(), annMail + 1);
  EXPECT_EQ(Ask(ann, "/invite")["invite"]["invites"].Count(), 1);
}

TEST_F(EconomyTest, AnInviterIsPaidForSoManyFriendsADayAndTheRestOnLaterDays) {
  const auto friendsPaid = [&](const User& user) {
    int count = 0;
    const Json mailbox = Ask(user, "/message")["message"];
    for (const Json& mail : mailbox.Items()) {
      count += mail.GetInt("sid") == static_cast<int>(Accounts::EMail::FriendJoined);
    }
    return count;
  };
  constexpr int Friends = 2 * Invitations::FriendsPaidADay + 2;
  std::vector<User> friends;
  for (int friendNumber = 0; friendNumber < Friends; ++friendNumber) {
    friends.push_back(Invited(fmt::format("friend-{}", friendNumber), ann));
  }
  // Every friend enters the list at once, and is paid its own reward at once.
  EXPECT_EQ(Ask(ann, "/invite")["invite"]["invites"].Count(), Friends);
  for (const User& paid : friends) EXPECT_EQ(CodeOf(paid, "/invite/reward", {{"id", 1}}), 10301);
  EXPECT_EQ(friendsPaid(ann), Invitations::FriendsPaidADay);

  // A zone moved east brings the inviter no day sooner, and so no reward.
  now += 12 * Hour;
  User inviter = LogIn("ann", {{"timezone_offset", -840}});
  EXPECT_EQ(friendsPaid(inviter), Invitations::FriendsPaidADay);

  // Its next day pays the next few, whether the inviter asks first or a friend's reward does.
  now += Day;
  const User late = Invited("late-friend", ann);
  inviter = LogIn("ann");
  EXPECT_EQ(friendsPaid(inviter), 2 * Invitations::FriendsPaidADay);
  const User& gone = friends.back();
  Ask(gone, "/user/unregister", {{"platform_name", "guest"}, {"platform_id", gone.PlatformId}});
  now += Day;
  inviter = LogIn("ann");
  EXPECT_EQ(friendsPaid(inviter), Friends + 1);
  EXPECT_EQ(CodeOf(late, "/invite/reward", {{"id", 1}}), 10301);

  // Each paid exactly once, from the friend who played, even one that has gone since.
  const int64_t diamonds = Balance(inviter, "dia_free");
  std::set<std::string> from;
  const Json mailbox = Ask(inviter, "/message")["message"];
  for (const Json& mail : mailbox.Items()) {
    if (mail.GetInt("sid") != static_cast<int>(Accounts::EMail::FriendJoined)) continue;
    from.insert(mail["attributes"].GetText("user_id"));
    Ask(inviter, "/message/accept", {{"uid", mail["uid"]}});
  }
  EXPECT_EQ(from.size(), static_cast<size_t>(Friends + 1));
  EXPECT_EQ(Balance(inviter, "dia_free"), diamonds + (Friends + 1) * 100);
  const Json listed = Ask(inviter, "/invite")["invite"]["invites"];
  for (const Json& entry : listed.Items()) {
    EXPECT_EQ(entry["reward"].Count(), 1) << entry.Dump();
  }
}

TEST_F(EconomyTest, MailThatFindsTheBoxFullWaitsForRoom) {
  // The welcome gift and fifty-one friends' rewards, so many a day: two more than the box holds.
  constexpr int Friends = 51, Room = 50;
  const auto invite = [&](const char* name, const User& inviter, int friendNumber) {
    if (friendNumber > 0 && friendNumber % Invitations::FriendsPaidADay == 0) now += Day;
    Invited(fmt::format("{}-{}", name, friendNumber), inviter);
  };
  for (int friendNumber = 0; friendNumber < Friends; ++friendNumber) {
    invite("friend", ann, friendNumber);
  }
  const User inviter = LogIn("ann");
  Json mailbox = Ask(inviter, "/message")["message"];
  ASSERT_EQ(mailbox.Count(), Room);

  const int64_t diamonds = Balance(inviter, "dia_free");
  int collected = 0;
  for (; mailbox.Count() > 0; ++collected) {
    mailbox = Ask(inviter, "/message/accept", {{"uid", mailbox[0]["uid"]}})["message"];
    EXPECT_LE(mailbox.Count(), Room);
  }
  EXPECT_EQ(collected, Friends + 1);
  EXPECT_EQ(Balance(inviter, "dia_free"), diamonds + 100 + Friends * 100);

  // What waits starts its days when it enters the box.
  const User cho = LogIn("cho");
  for (int friendNumber = 0; friendNumber < Room; ++friendNumber) invite("cho", cho, friendNumber);
  now += 31 * Day;
  EXPECT_EQ(Ask(LogIn("cho"), "/message")["message"].Count(), 1);
}

TEST(ShippedEconomy, EveryRewardCanBeGrantedAndEveryPricePaid) {
  Database database(":memory:");
  const Catalog sheets(SheetBook::ShippedFolder(), 0);
  Dice random(1);
  const Signer tokens({});
  Context context(database, sheets, random, tokens, 0);
  Player& player = Accounts::Create(context, "guest", "ann");
  Wallet::Grant(context, player, "gold=>9999999, dia=>9999999, coop_key=>9999");

  for (const char* sheet : {"ads", "class_box", "daily_shop", "event_reward", "payment", "purchase",
                            "reward_box", "season_pass"}) {
    ASSERT_FALSE(sheets.Rows(sheet).empty()) << sheet;
    for (const Json& row : sheets.Rows(sheet)) {
      SCOPED_TRACE(row.Dump());
      for (const char* column : {"reward", "rewards", "free_rewards", "paid_rewards"}) {
        EXPECT_NO_THROW(Wallet::Grant(context, player, row.GetText(column), row));
      }
      for (const char* column : {"price", "discount_price"}) {
        if (row.GetText(column).empty() || row.Has("product_id")) continue;
        EXPECT_NO_THROW(Wallet::Pay(context, player, row.GetText(column)));
      }
    }
  }
  for (const Json& userClass : sheets.Rows("user_class")) {
    player.Currency().Set("trophy", userClass.GetInt("trophy"));
    for (const int type : {1, 2, 3, 4, 8}) EXPECT_TRUE(Wallet::ClassBox(context, player, type));
  }
}

}  // namespace
}  // namespace Velmora::Backend
