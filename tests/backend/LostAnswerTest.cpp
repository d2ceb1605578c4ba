// Every request that pays or charges, over a real socket, whose answer is lost at each point: the
// client sends it again under the same request key, and the backend must neither do it twice nor
// leave the client without what it did.
#include "GameServerFixture.h"
#include "backend/HttpFront.h"
#include "backend/store/Calendar.h"
#include "protocol/Endpoint.h"
#include "support/PlainPost.h"
#include "support/TemporaryFolder.h"

namespace Velmora::Backend {
namespace {

/// A request that pays or charges: how to make it possible for a fresh player, and its body.
struct PayingRoute {
  const char* Name;
  const char* Path;
  /// Whether it can be carried out only once: then a second request for it is refused.
  bool IsOnce;
};

/// Where the answer is lost.
enum class ELost {
  /// The link breaks while the request is sent: nothing is done.
  WhileSent,
  /// The work is done and committed, and the answer goes nowhere.
  AfterTheWork,
  /// So, and the backend stops and starts again before the retry.
  AfterTheWorkAndARestart,
};

constexpr PayingRoute PayingRoutes[] = {
    {"Mail", "/message/accept", true},
    {"Notice", "/message/notice/accept", true},
    {"SeasonStep", "/attr/season_pass/claim/free", true},
    {"Ad", "/attr/ads/claim", false},
    {"DailyGood", "/daily_shop/claim", true},
    {"GoldPack", "/purchase/gold", false},
    {"CoopTicket", "/purchase/coop_ticket", false},
    {"Box", "/purchase/box", false},
    {"TowerLevel", "/tower/blocks/levelup", false},
    {"MatchClaim", "/match/claim/pvp", true},
    {"SoloMatchClaim", "/solomode/match/claim", true},
    {"SoloRankReward", "/solomode/reward/claim", true},
};

class LostAnswerTest : public GameServerTest,
                       public testing::WithParamInterface<std::tuple<PayingRoute, ELost>> {
 protected:
  void SetUp() override {
    options.Database = folder.Path() / "remote.db";
    Restart();
    ann = LogIn("ann");
  }

  void Restart() {
    front.reset();
    Start();
    front.emplace(*server, "127.0.0.1", 0);
  }

  /// The body of the route's request, once the player may make it.
  Json Prepare(const PayingRoute& route) {
    const std::string_view path = route.Path;
    Json body = Json::Object({{"token", ann.Token}});
    SetCurrency(ann, {{"gold", 100'000}, {"dia_free", 10'000}});
    if (path == "/message/accept") {
      return body.Set("uid", Ask(ann, "/message")["message"][0]["uid"]);
    }
    if (path == "/message/notice/accept") {
      return body.Set("id", Ask(ann, "/message")["msg_notice"][0]["id"]);
    }
    if (path == "/attr/season_pass/claim/free") {
      Ask(ann, "/test/attr/season_pass/exp", {{"exp", 10}});
      return body.Set("id", 2);
    }
    if (path == "/attr/ads/claim") return body.Set("id", 2);
    if (path == "/daily_shop/claim") {
      return body.Set("slot_id", 1).Set("shop_id", Snapshot(ann)["daily_shop"]["shop_id"]);
    }
    if (path == "/purchase/gold") return body.Set("id", 1);
    if (path == "/purchase/box") return body.Set("box_name", "GOLD_BOX");
    if (path == "/tower/blocks/levelup") {
      Ask(ann, "/test/tower/exp", {{"block_id", 1}, {"exp", 1000}});
      return body.Set("block_id", 1);
    }
    if (path == "/match/claim/pvp") {
      const std::string match =
          Ask(ann, "/match/create/v2", {{"match_type", "pvp"}}).GetText("match_id");
      Ask(ann, "/match/ai", {{"match_id", match}, {"match_type", "pvp"}});
      now += 3600'000;
      return body.Set("match_id", match).Set("match_result", "lose").Set("boss_killed", 0);
    }
    if (path.starts_with("/solomode/")) {
      const Json event = RunningSoloEvent();
      const int id = event.GetInt("id");
      const Json match = Ask(ann, "/solomode/match/create", {{"id", id}});
      // Long enough for the waves claimed, which earn the first rank.
      now += 70 * 60'000;
      const Json played = Json::Object({{"token", ann.Token},
                                        {"id", id},
                                        {"match_id", match["solomode"]["unclaimed"]},
                                        {"boss_killed", 0},
                                        {"max_wave", 300}});
      if (path == "/solomode/match/claim") return played;
      Post("/solomode/match/claim", played);
      now = Calendar::DateOf(event, "end_date");
      ann = LogIn("ann");
      return Json::Object({{"token", ann.Token}, {"id", id}, {"reward_id", 1}});
    }
    return body;
  }

  Json RunningSoloEvent() {
    for (const Json& event : Rows(ann, "events")) {
      if (event.GetInt("type") == 201 && Calendar::IsRunning(event, now)) return event;
    }
    throw std::runtime_error("no solo event runs");
  }

  /// What the player holds, as a fresh login shows it.
  Json Holdings() {
    Json account = Snapshot(ann);
    for (const char* changing : {"token", "time"}) account.Remove(changing);
    return account;
  }

  static Json WithoutTime(const Json& answer) {
    Json copy = answer.Clone();
    copy.Remove("time");
    return copy;
  }

  const Testing::TemporaryFolder folder;
  std::optional<HttpFront> front;
  User ann;
};

TEST_P(LostAnswerTest, TheRetryIsAnsweredWithWhatWasDoneAndNothingIsDoneTwice) {
  const auto& [route, lost] = GetParam();
  const std::string body = Prepare(route).Dump();
  const Json before = Holdings();
  const std::string key = "0123456789abcdef0123456789abcdef";

  Json first;
  if (lost == ELost::WhileSent) {
    Testing::PlainPost(front->Port(), route.Path, key, body, false);
    EXPECT_EQ(Holdings().Dump(), before.Dump()) << "a request cut short does nothing";
  } else {
    const auto [status, answer] = Testing::Post(front->Port(), route.Path, key, body);
    ASSERT_EQ(status, 200) << answer.Dump();
    first = answer;
    if (lost == ELost::AfterTheWorkAndARestart) Restart();
  }
  const Json done = lost == ELost::WhileSent ? Json() : Holdings();

  const auto [status, retold] = Testing::Post(front->Port(), route.Path, key, body);
  ASSERT_EQ(status, 200) << retold.Dump();
  if (lost == ELost::WhileSent) {
    EXPECT_NE(Holdings().Dump(), before.Dump()) << "the retry is carried out";
    return;
  }
  // Answered as it was then, and with every section of the account as it is now.
  const Json then = WithoutTime(first);
  for (const auto& [member, value] : then.Members()) {
    EXPECT_EQ(retold[member].Dump(), value.Dump()) << member;
  }
  EXPECT_EQ(Holdings().Dump(), done.Dump()) << "and done once";

  // The player taps again: another request, which a claim of one thing only refuses with the
  // account as it stands, so that the client offers it no longer.
  const auto [again, answer] = Testing::Post(front->Port(), route.Path, "another-key", body);
  if (!route.IsOnce) {
    EXPECT_EQ(again, 200) << "bought again";
    return;
  }
  EXPECT_EQ(again, 400);
  EXPECT_EQ(answer["error"].GetInt("code"), EServerErrorCode::RewardAlreadyClaimed);
  const Json now = Holdings();
  EXPECT_EQ(now.Dump(), done.Dump());
  EXPECT_EQ(answer["currency"].Dump(), now["attr"]["currency"].Dump());
  EXPECT_EQ(answer["daily_shop"].Dump(), now["daily_shop"].Dump());
  EXPECT_EQ(answer["message"].Dump(), now["message"].Dump());
}

std::string CaseName(const testing::TestParamInfo<std::tuple<PayingRoute, ELost>>& info) {
  constexpr const char* Points[] = {"WhileSent", "AfterTheWork", "AfterTheWorkAndARestart"};
  return std::string(std::get<0>(info.param).Name) +
         Points[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, LostAnswerTest,
                         testing::Combine(testing::ValuesIn(PayingRoutes),
                                          testing::Values(ELost::WhileSent, ELost::AfterTheWork,
                                                          ELost::AfterTheWorkAndARestart)),
                         CaseName);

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

}  // namespace
}  // namespace Velmora::Backend
