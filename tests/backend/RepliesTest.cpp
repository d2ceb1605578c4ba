// What a request key reaches: only the session's own earlier answer, and for as long as that
// session could send the request again. Every route's retries are tried against the real backend
// in tests/server.
#include "GameServerFixture.h"
#include "backend/store/Database.h"
#include "backend/store/Replies.h"
#include "support/TemporaryFolder.h"

namespace Velmora::Backend {
namespace {

/// Of a store on file, so that what it keeps can be looked at.
class KeptAnswers : public GameServerTest {
 protected:
  KeptAnswers() { options.Database = folder.Path() / "backend.db"; }

  /// A request that changes something, under a key.
  void Put(const User& user, std::string_view key) {
    const std::string body =
        Json::Object({{"token", user.Token}, {"payload", Json::Object({{"a", key}}).Dump()}})
            .Dump();
    ASSERT_EQ(server->Handle("POST", "/kv/put", body, {}, key).Status, 200);
  }

  const Testing::TemporaryFolder folder;
};

TEST_F(GameServerTest, AKeptAnswerIsTheSessionsOwnAndAKeyOfOtherLettersKeepsNone) {
  const User ann = LogIn("ann");
  const User bob = LogIn("bob");
  SetCurrency(ann, {{"dia_free", 1000}});
  SetCurrency(bob, {{"dia_free", 1000}});
  const auto buy = [&](const User& user, std::string_view key) {
    return server->Handle("POST", "/purchase/gold",
                          Json::Object({{"token", user.Token}, {"id", 1}}).Dump(), {}, key);
  };
  buy(ann, "k");
  buy(bob, "k");
  EXPECT_LT(Balance(bob, "dia_free"), 1000) << "the same key from another is another request";
  const int64_t paid = 1000 - Balance(ann, "dia_free");
  for (const std::string& unkept : {std::string("k k"), std::string(65, 'k')}) {
    buy(ann, unkept);
    buy(ann, unkept);
  }
  EXPECT_EQ(Balance(ann, "dia_free"), 1000 - 5 * paid);
}

// A day began between a purchase and its retry: the retry shows the account as that day made it
// (its shop, tickets and ads), and leaves nothing of it for the request after to show.
TEST_F(GameServerTest, ARetoldAnswerShowsTheAccountAsTheDayThatBeganSinceMadeIt) {
  const User ann = LogIn("ann");
  SetCurrency(ann, {{"dia_free", 1000}});
  const std::string body = Json::Object({{"token", ann.Token}, {"id", 1}}).Dump();
  const auto buy = [&] {
    return Json::Parse(server->Handle("POST", "/purchase/gold", body, {}, "k").Body);
  };
  buy();
  const Json sameDay = buy();
  now += Day;
  const Json nextDay = buy();
  EXPECT_EQ(nextDay["currency"]["dia_free"], sameDay["currency"]["dia_free"]) << "bought twice";
  EXPECT_NE(nextDay["daily_shop"].GetText("shop_id"), sameDay["daily_shop"].GetText("shop_id"));
  const Json after = Ask(ann, "/attr/currency");
  for (const char* section : {"daily_shop", "coop_ticket", "ads"}) {
    EXPECT_FALSE(after.Has(section)) << section << " was left for the next request";
  }
}

// A machine asleep past its session's end: its purchase was carried out but the answer lost, and
// the retry under the run-out session is refused. Signed in anew, the same request is told as it
// was, and not carried out twice; another account's key reaches nothing of it.
TEST_F(GameServerTest, AKeptAnswerIsToldToTheSessionThatTheAccountSignedInToSince) {
  const User ann = LogIn("ann");
  const User bob = LogIn("bob");
  SetCurrency(ann, {{"dia_free", 1000}});
  SetCurrency(bob, {{"dia_free", 1000}});
  const auto buy = [&](const std::string& token) {
    return server->Handle("POST", "/purchase/gold",
                          Json::Object({{"token", token}, {"id", 1}}).Dump(), {}, "k");
  };
  now += 2 * Day - Hour;
  const Backend::Answer bought = buy(ann.Token);
  ASSERT_EQ(bought.Status, 200);
  const int64_t paid = 1000 - Balance(ann, "dia_free");
  ASSERT_GT(paid, 0);
  now += 2 * Hour;
  EXPECT_EQ(buy(ann.Token).Status, 401) << "the session ran out";

  const User renewed = LogIn("ann");
  ASSERT_EQ(renewed.Id, ann.Id);
  const Backend::Answer retold = buy(renewed.Token);
  ASSERT_EQ(retold.Status, 200);
  EXPECT_EQ(Balance(renewed, "dia_free"), 1000 - paid) << "bought twice";
  EXPECT_EQ(Json::Parse(retold.Body)["diff"], Json::Parse(bought.Body)["diff"]);

  const User bobAgain = LogIn("bob");
  ASSERT_EQ(buy(bobAgain.Token).Status, 200);
  EXPECT_EQ(Balance(bobAgain, "dia_free"), 1000 - paid) << "another account's key is its own";
}

// An answer that a backend kept before answers were named by their account is still found.
TEST_F(KeptAnswers, AnAnswerKeptByTheWholeRequestIsStillFound) {
  const User ann = LogIn("ann");
  const std::string body = Json::Object({{"token", ann.Token}, {"id", 1}}).Dump();
  Database(options.Database)
      .Run("INSERT INTO replies (player, request, answer, kept_at) VALUES (?, ?, ?, ?)",
           {ann.Id, Replies::NameOf("k", "/purchase/gold", body),
            Json::Object({{"kept", "before"}}).Dump(), now});
  const Json answer = Json::Parse(server->Handle("POST", "/purchase/gold", body, {}, "k").Body);
  EXPECT_EQ(answer.GetText("kept"), "before");
}

TEST_F(GameServerTest, AnUnregisteringIsRetoldForAsLongAsItsSessionLasts) {
  const User ann = LogIn("ann");
  const std::string body =
      Json::Object({{"token", ann.Token}, {"platform_name", "guest"}, {"platform_id", "ann"}})
          .Dump();
  const auto unregister = [&] {
    return server->Handle("POST", "/user/unregister", body, {}, "k").Status;
  };
  ASSERT_EQ(unregister(), 200);
  EXPECT_EQ(unregister(), 200) << "its answer was lost";
  now += 2 * Day + Hour;
  EXPECT_EQ(unregister(), 401) << "the session is over, and the answer forgotten";
}

TEST_F(KeptAnswers, AnAnswerGoesOnceItsSessionCouldNoLongerAskForIt) {
  const auto kept = [&] {
    std::vector<std::string> players;
    for (const Json& row : Database(options.Database).Run("SELECT player FROM replies"))
      players.push_back(row.GetText("player"));
    return players;
  };
  const User ann = LogIn("ann");
  Put(ann, "a");
  now += Replies::KeptMs / 2;
  const User bob = LogIn("bob");
  Put(bob, "b");
  EXPECT_THAT(kept(), testing::UnorderedElementsAre(ann.Id, bob.Id));
  // Ann's account is left alone from then on, and so is what it keeps of hers.
  now += Replies::KeptMs / 2 + Hour;
  Put(bob, "c");
  EXPECT_THAT(kept(), testing::ElementsAre(bob.Id, bob.Id));
}

// Accounts that each hold all the answers that one may, as many as all may hold: the oldest answers
// of the heaviest make way, and a player's latest stays.
TEST_F(KeptAnswers, AnswersKeptInAllMakeWayFromWhoeverHoldsTheMost) {
  const User ann = LogIn("ann");
  Put(ann, "a");
  constexpr int Flood = Replies::KeptInAll / Replies::KeptPerPlayer;
  Database kept(options.Database);
  // Written at once rather than one request each, and newer than Ann's.
  kept.Run(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
      "INSERT INTO players SELECT 'uflood' || i, 'guest', 'flood' || i, '{}' FROM n",
      {Flood});
  kept.Run(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
      "INSERT INTO replies (player, request, answer, kept_at) "
      "SELECT 'uflood' || (i % ?2), 'r' || i, '{}', ?3 FROM n",
      {Flood * Replies::KeptPerPlayer, Flood, now});
  const User bob = LogIn("bob");
  Put(bob, "b");
  const auto count = [&](const std::string& player) {
    return kept.Value("SELECT count(*) FROM replies WHERE player = ?", {player}).AsInt();
  };
  EXPECT_EQ(kept.Value("SELECT count(*) FROM replies").AsInt(), Replies::KeptInAll);
  EXPECT_EQ(count(ann.Id), 1);
  EXPECT_EQ(count(bob.Id), 1);
  // Of those that hold the most, those whose oldest is oldest.
  EXPECT_EQ(count("uflood0"), Replies::KeptPerPlayer - 1);
  EXPECT_EQ(count("uflood1"), Replies::KeptPerPlayer - 1);
  EXPECT_EQ(count("uflood2"), Replies::KeptPerPlayer);
  EXPECT_EQ(kept.Value("SELECT replies FROM reply_counts WHERE player = 'uflood0'").AsInt(),
            Replies::KeptPerPlayer - 1);
}

// Two devices of one account: the one whose purchase lost its answer retries it after the other
// made many requests meanwhile, renewing its token before each as before a match, or signing in
// afresh before each, and it is told as it was rather than carried out again. What one account
// keeps so stays bounded however many sessions and devices it signs in from.
TEST_F(KeptAnswers, ADevicesRetryOutlastsAnotherDevicesRequestsAndTheSessionsKeptAreBounded) {
  // Within the same second.
  const User phone = LogIn("ann", {{"device_id", "phone"}});
  User tablet = LogIn("ann", {{"device_id", "tablet"}});
  ASSERT_EQ(tablet.Id, phone.Id);
  ASSERT_NE(tablet.Token, phone.Token);
  SetCurrency(phone, {{"dia_free", 1000}});
  const std::string body = Json::Object({{"token", phone.Token}, {"id", 1}}).Dump();
  const auto buy = [&] {
    return server->Handle("POST", "/purchase/gold", body, {}, "lost").Status;
  };
  ASSERT_EQ(buy(), 200);
  const int64_t paid = 1000 - Balance(phone, "dia_free");
  ASSERT_GT(paid, 0);
  for (int sent = 0; sent < 3 * Replies::SessionsKeptPerPlayer; ++sent) {
    tablet.Token = Ask(tablet, "/user/refresh").GetText("token");
    Put(tablet, "tablet" + std::to_string(sent));
  }
  ASSERT_EQ(buy(), 200);
  EXPECT_EQ(Balance(phone, "dia_free"), 1000 - paid) << "bought twice";
  for (int signIn = 0; signIn < 3 * Replies::SessionsKeptPerPlayer; ++signIn) {
    Put(LogIn("ann", {{"device_id", "tablet"}}), "afresh" + std::to_string(signIn));
  }
  ASSERT_EQ(buy(), 200);
  EXPECT_EQ(Balance(phone, "dia_free"), 1000 - paid) << "bought twice after the sign-ins";

  for (int session = 0; session < 3 * Replies::SessionsKeptPerPlayer; ++session) {
    const User device = LogIn("ann", {{"device_id", "device " + std::to_string(session % 12)}});
    Put(device, "a");
    Put(device, "b");
  }
  EXPECT_LE(
      Database(options.Database)
          .Value("SELECT count(*) FROM replies WHERE player = ?", {phone.Id})
          .AsInt(),
      Replies::KeptPerPlayer + Replies::SessionsKeptPerPlayer + Replies::DevicesKeptPerPlayer);
}

// A device's store write that found its value stored already lost its answer, and another device
// set that value otherwise before the retry: the retry is told as the write was, and leaves the
// other's value standing, where it went back over it or was refused as a tutorial going back.
TEST_F(KeptAnswers, AWriteThatChangedNothingIsToldAgainAfterAnotherDeviceChangedItsValue) {
  struct Row {
    const char* name;
    const char* held;
    const char* others;
  };
  for (const Row& row : {Row{"tutorial", R"({"level":1})", R"({"level":2})"},
                         Row{"push_topics", R"({"tz":9})", R"({"tz":3})"}}) {
    SCOPED_TRACE(row.name);
    const User phone = LogIn(std::string("ann ") + row.name, {{"device_id", "phone"}});
    const User tablet = LogIn(phone.PlatformId, {{"device_id", "tablet"}});
    const auto put = [&](const User& user, const char* value, std::string_view key) {
      const std::string payload = Json::Object({{row.name, Json::Parse(value)}}).Dump();
      const std::string body = Json::Object({{"token", user.Token}, {"payload", payload}}).Dump();
      return server->Handle("POST", "/kv/put", body, {}, key).Status;
    };
    ASSERT_EQ(put(phone, row.held, "first"), 200);
    ASSERT_EQ(put(phone, row.held, "lost"), 200);
    ASSERT_EQ(put(tablet, row.others, "tablet"), 200);
    EXPECT_EQ(put(phone, row.held, "lost"), 200);
    EXPECT_EQ(Ask(phone, "/kv/get", {{"path", row.name}})["kv"][row.name].Dump(),
              Json::Parse(row.others).Dump());
  }
}

TEST_F(GameServerTest, ARequestAnsweredWithNothingButTheTimeIsCarriedOutOnce) {
  const Testing::TemporaryFolder folder;
  options.Database = folder.Path() / "backend.db";
  const User ann = LogIn("ann");
  const std::string line =
      Json::Object({{"token", ann.Token}, {"topic", "GameStatus"}, {"client_timestamp", 0}}).Dump();
  for (int sent = 0; sent < 2; ++sent) server->Handle("POST", "/log/append", line, {}, "k");
  EXPECT_EQ(Database(options.Database).Value("SELECT count(*) FROM client_logs").AsInt(), 1);
}

}  // namespace
}  // namespace Velmora::Backend
