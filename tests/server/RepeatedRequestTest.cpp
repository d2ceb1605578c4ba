// Every request that changes an account, sent to the real orbitile-backend in a process of its own
// and sent again: after its answer was lost at each point, and twice at once on two connections,
// as a client's retry that overtook a backend stopped dead. The account changes once, and every
// answer tells what was done.
#include <gmock/gmock.h>

#include <map>

#include "base/Bytes.h"
#include "base/DateTime.h"
#include "base/Text.h"
#include "protocol/Endpoint.h"
#include "support/BackendProcess.h"
#include "support/GuestSignIn.h"
#include "support/PlainPost.h"
#include "support/SheetRows.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

/// A request that changes the account, and what a new request for the same thing comes to.
struct ChangingRoute {
  const char* Name;
  const char* Path;
  /// The refusal of another request for it once it is done; 0 if it is carried out again.
  int AgainCode;
};

constexpr int AlreadyClaimed = 10301;

constexpr ChangingRoute ChangingRoutes[] = {
    {"Mail", "/message/accept", AlreadyClaimed},
    {"Notice", "/message/notice/accept", AlreadyClaimed},
    {"SeasonStep", "/attr/season_pass/claim/free", AlreadyClaimed},
    {"Ad", "/attr/ads/claim", 0},
    {"DailyGood", "/daily_shop/claim", AlreadyClaimed},
    {"GoldPack", "/purchase/gold", 0},
    {"CoopTicket", "/purchase/coop_ticket", 0},
    {"Box", "/purchase/box", 0},
    {"TowerLevel", "/tower/blocks/levelup", 0},
    {"Nickname", "/account/profile/nickname/update", 10105},
    {"StatisticsReset", "/match/statistics/reset", 0},
    {"Deck", "/tower/decks/update", 0},
    {"ActiveDeck", "/tower/decks/active/update", 0},
    {"Emoticons", "/emoticon/enabled/update", 0},
    {"Store", "/kv/put", 0},
    {"PushToken", "/account/device/push_token/update", 0},
    {"Consents", "/account/info/update", 0},
    {"MatchCreate", "/match/create/v2", 0},
    {"MatchCancel", "/match/cancel", 0},
    {"MatchAgainstTheComputer", "/match/ai", 10203},
    {"VersusClaim", "/match/claim/pvp", AlreadyClaimed},
    {"CoopClaim", "/match/claim/coop", AlreadyClaimed},
    {"DisconnectClaim", "/match/claim/dc", AlreadyClaimed},
    {"InviteReward", "/invite/reward", AlreadyClaimed},
    {"SoloMatch", "/solomode/match/create", 0},
    {"SoloMatchClaim", "/solomode/match/claim", AlreadyClaimed},
    {"SoloRankReward", "/solomode/reward/claim", AlreadyClaimed},
    {"ChallengeMatch", "/challenge/match/create", 0},
    {"ChallengeMatchClaim", "/challenge/match/claim", AlreadyClaimed},
    {"ChallengeRankReward", "/challenge/reward/claim", AlreadyClaimed},
    {"LinkKeepingThisAccount", "/link/platform", 10104},
    {"LinkKeepingTheOther", "/link/platform", 10002},
    {"Unregister", "/user/unregister", 10002},
};

/// The endpoints that change no account, or none that a request key could name, and why.
constexpr std::pair<const char*, const char*> UnchangingPaths[] = {
    {"/user/init", "signs in: a guest id, or a credential, names its one account however often"},
    {"/user/init/v2", "the same"},
    {"/apple/auth", "gives a session; binds only an account made before bindings, to the first"},
    {"/user/refresh", "gives a token"},
    {"/link/check", "reads"},
    {"/match/translate/v2", "reads a room number"},
    {"/match/relay", "a check for the match's record, which the match's claim then reads"},
    {"/solomode/match/relay", "not read"},
    {"/challenge/match/relay", "not read"},
    {"/user/report", "stored with no effect on anyone, once for each target and kind"},
    {"/log/append", "stored with no effect on anyone"},
    {"/attr/season_pass/claim/paid", "the paid track is never bought here: refused"},
    {"/invite/url", "reads"},
    {"/statik", "reads"},
    {"/statik/get", "reads"},
    {"/kv/get", "reads"},
    {"/message/notice", "reads"},
    {"/tower/blocks", "reads"},
    {"/tower/decks", "reads"},
    {"/match/statistics", "reads"},
    {"/ranking", "reads"},
    {"/solomode", "reads"},
    {"/challenge", "reads"},
};

/// How the request is sent again.
enum class ERepeat {
  /// The link breaks while the request is sent: nothing is done, and the retry does it.
  CutWhileSent,
  /// The work is done and committed, and the answer goes nowhere.
  AfterTheWork,
  /// So, and the backend is killed and starts again before the retry.
  AfterAKill,
  /// The request and its retry wait together on a backend stopped dead, on two connections.
  AtOnce,
  /// Two requests for it, as two taps or two devices, wait so under keys of their own.
  AtOnceUnderTwoKeys,
  /// The work is done, the answer goes nowhere, and the session runs out before the retry, as
  /// on a machine that slept: refused for it, the player signs in again and sends it under the
  /// new session.
  UnderTheNextSession,
  /// The work is done, the answer goes nowhere, and another device signed in to the account makes
  /// many requests that change it before the retry, renewing its token before each.
  AfterAnotherDevicesRequests,
  /// So, but the other device signs in afresh before each, a new session every time.
  AfterAnotherDevicesSignIns,
};

constexpr const char* RepeatNames[] = {"CutWhileSent",
                                       "AfterTheWork",
                                       "AfterAKill",
                                       "AtOnce",
                                       "AtOnceUnderTwoKeys",
                                       "UnderTheNextSession",
                                       "AfterAnotherDevicesRequests",
                                       "AfterAnotherDevicesSignIns"};

/// The reads that together give every section of an account.
constexpr const char* Reads[] = {
    "/account",  "/attr/currency", "/attr/coop_ticket", "/attr/season_pass",
    "/attr/ads", "/tower",         "/daily_shop",       "/special_offer",
    "/emoticon", "/message",       "/match/histories",  "/kv",
    "/invite"};

using Members = std::initializer_list<std::pair<std::string_view, Json>>;

class RepeatedRequestTest : public testing::TestWithParam<std::tuple<ChangingRoute, ERepeat>> {
 protected:
  struct User {
    std::string Id;
    std::string Token;
  };

  void SetUp() override {
    backend.emplace(folder.Path(), true);
    inviter = LogIn("inviter");
    ann = LogIn("ann", {{"invite_uid", inviter.Id}});
  }

  uint16_t Port() const { return backend->HttpPort(); }

  /// Killed, and started again on the same store.
  void Restart() {
    backend.reset();
    backend.emplace(folder.Path(), true);
  }

  std::pair<int, Json> Send(std::string_view path, const Json& body, std::string_view key = "") {
    return Testing::Post(Port(), path, key, body.Dump());
  }

  Json Ask(const User& user, std::string_view path, Members members = {}) {
    const auto [status, answer] = Send(path, Json::Object(members).Set("token", user.Token));
    if (status != 200) throw std::runtime_error(std::string(path) + ": " + answer.Dump());
    return answer;
  }

  static Json SignIn(std::string_view platformId, Members extra = {}) {
    Json body = Testing::GuestSignIn(platformId);
    for (const auto& [key, value] : extra) body.Set(key, value);
    return body;
  }

  User LogIn(std::string_view platformId, Members extra = {}) {
    const auto [status, answer] = Send("/user/init/v2", SignIn(platformId, extra));
    if (status != 200) throw std::runtime_error(answer.Dump());
    return {answer["user_init"].GetText("user_id"), answer["user_init"].GetText("token")};
  }

  /// Moves the backend's clock on for good; the time it then shows.
  int64_t Advance(int64_t ms) {
    const auto [status, answer] = Send("/test/clock", Json::Object({{"seconds", ms / 1000 + 1}}));
    if (status != 200) throw std::runtime_error(answer.Dump());
    return answer.GetLong("time");
  }

  /// Every section of the player's account, as its reads give them; of an account that is no
  /// more, only that.
  Json Holdings() {
    // By name, so that two looks at the same holdings read the same whichever of the reads told
    // a part first: one may tell the day's tickets, say, only once the account's day has turned.
    std::map<std::string, Json> parts;
    for (const char* read : Reads) {
      const auto [status, answer] = Send(read, Json::Object({{"token", ann.Token}}));
      if (status != 200) return Json::Object({{"gone", answer["error"]["code"]}});
      for (const auto& [member, value] : answer.Members()) {
        if (member != "time") parts.insert_or_assign(member, value);
      }
    }
    Json holdings = Json::Object();
    for (const auto& [member, value] : parts) holdings.Set(member, value);
    return holdings;
  }

  /// A served sheet's rows, as objects by column name.
  std::vector<Json> Rows(std::string_view name) {
    return Testing::SheetRows(Ask(ann, "/statik/get", {{"statiks", name}})["statik"][name]);
  }

  /// When a session ends, in seconds, as its token says.
  static int64_t SessionEndSeconds(std::string_view token) {
    const std::vector<std::string> parts = Split(token, '.');
    if (parts.size() != 3) throw std::runtime_error("not a session");
    return Json::Parse(AsText(FromBase64Url(parts[1]).value_or(Bytes()))).GetLong("exp");
  }

  static int64_t DateOf(const Json& event, std::string_view column) {
    return DateTime::Parse(event.GetText(column))->UnixMilliseconds();
  }

  /// The event of that type that runs by the backend's clock, which is moved on to its start
  /// when only the next edition is served.
  Json RunningEvent(int type) {
    const int64_t now = Ask(ann, "/attr/currency").GetLong("time");
    for (const Json& event : Rows("events")) {
      if (event.GetInt("type") != type || DateOf(event, "end_date") <= now) continue;
      if (DateOf(event, "start_date") > now) Advance(DateOf(event, "start_date") - now);
      return event;
    }
    throw std::runtime_error("no such event runs or follows");
  }

  /// The first rank's reward of the event's edition.
  int FirstRankReward(const Json& event) {
    for (const Json& reward : Rows("event_reward")) {
      if (reward.GetInt("type") == event.GetInt("type") &&
          reward.GetLong("event_seq") == event.GetLong("seq") && reward.GetInt("rank") == 1) {
        return reward.GetInt("id");
      }
    }
    throw std::runtime_error("the edition pays no first rank");
  }

  /// Makes a match against the computer; its id.
  std::string BeginAgainstTheComputer(const char* type) {
    const std::string match =
        Ask(ann, "/match/create/v2", {{"match_type", type}}).GetText("match_id");
    Ask(ann, "/match/ai", {{"match_id", match}, {"match_type", type}});
    return match;
  }

  /// The body of the route's request, once the player may make it.
  Json Prepare(const ChangingRoute& route) {
    const std::string_view name = route.Name;
    Json body = Json::Object({{"token", ann.Token}});
    Ask(ann, "/test/attr/currency/update", {{"gold", 100'000}, {"dia_free", 10'000}});
    if (name == "Mail") return body.Set("uid", Ask(ann, "/message")["message"][0]["uid"]);
    if (name == "Notice") return body.Set("id", Ask(ann, "/message")["msg_notice"][0]["id"]);
    if (name == "SeasonStep") {
      Ask(ann, "/test/attr/season_pass/exp", {{"exp", 10}});
      return body.Set("id", 2);
    }
    if (name == "Ad") return body.Set("id", 2);
    if (name == "DailyGood") {
      const Json shop = Ask(ann, "/daily_shop")["daily_shop"];
      return body.Set("slot_id", 1).Set("shop_id", shop["shop_id"]);
    }
    if (name == "GoldPack") return body.Set("id", 1);
    if (name == "Box") return body.Set("box_name", "GOLD_BOX");
    if (name == "TowerLevel") {
      Ask(ann, "/test/tower/exp", {{"block_id", 1}, {"exp", 1000}});
      return body.Set("block_id", 1);
    }
    if (name == "Nickname") {
      // The first name is free; this one is paid for.
      Ask(ann, "/account/profile/nickname/update", {{"nickname", "Ann"}});
      return body.Set("nickname", "Anna");
    }
    if (name == "Deck") {
      Ask(ann, "/test/tower/all");
      const Json deck = Json::Array().Add("9").Add("2").Add("5").Add("19").Add("1");
      return body.Set("deck_name", "deck_1").Set("deck", deck);
    }
    if (name == "ActiveDeck") return body.Set("deck_name", "deck_2");
    if (name == "Emoticons") {
      const Json owned = Ask(ann, "/emoticon")["user_init"]["emoticon"]["list"];
      return body.Set("enabled", Json::Array().Add(owned[1].GetText("id")));
    }
    if (name == "Store") {
      const Json entry = Json::Object({{"push_topics", "all"}});
      return body.Set("payload", entry.Dump());
    }
    if (name == "PushToken") return body.Set("push_token", "push-2");
    if (name == "Consents") return body.Set("agree_push", false).Set("agree_push_night", true);
    if (name == "MatchCreate") return body.Set("match_type", "coop");
    if (name == "MatchCancel") {
      return body.Set("match_id",
                      Ask(ann, "/match/create/v2", {{"match_type", "pvp"}})["match_id"]);
    }
    if (name == "MatchAgainstTheComputer") {
      // Not the first lesson, which is a versus one: this one costs a ticket.
      const Json match = Ask(ann, "/match/create/v2", {{"match_type", "coop"}})["match_id"];
      return body.Set("match_id", match).Set("match_type", "coop");
    }
    if (name == "VersusClaim" || name == "DisconnectClaim") {
      const std::string match = BeginAgainstTheComputer("pvp");
      Advance(3600'000);
      body.Set("match_id", match);
      if (name == "DisconnectClaim") return body;
      return body.Set("match_result", "lose").Set("boss_killed", 0);
    }
    if (name == "CoopClaim") {
      const std::string match = BeginAgainstTheComputer("coop");
      Advance(3600'000);
      return body.Set("match_id", match).Set("max_wave", 3).Set("boss_killed", 0);
    }
    if (name == "InviteReward") {
      // Both guided matches played, as the backend saw them.
      for (const int level : {1, 2}) {
        if (level == 2) {
          const Json entry = Json::Object({{"tutorial", Json::Object({{"level", 2}})}});
          Ask(ann, "/kv/put", {{"payload", entry.Dump()}});
        }
        const std::string match = BeginAgainstTheComputer("pvp");
        Advance(60'000);
        Ask(ann, "/match/claim/pvp",
            {{"match_id", match}, {"match_result", "lose"}, {"boss_killed", 0}});
      }
      return body.Set("id", 1);
    }
    if (name.starts_with("Solo") || name.starts_with("Challenge")) {
      const bool isSolo = name.starts_with("Solo");
      const std::string mode = isSolo ? "/solomode" : "/challenge";
      const Json event = RunningEvent(isSolo ? 201 : 202);
      const int id = event.GetInt("id");
      if (name.ends_with("Match")) return body.Set("id", id);
      const Json match = Ask(ann, mode + "/match/create", {{"id", id}});
      // Long enough for what is claimed, which earns the first rank.
      const int64_t now = Advance(70 * 60'000);
      Json played = Json::Object({{"token", ann.Token},
                                  {"id", id},
                                  {"match_id", match[mode.substr(1)]["unclaimed"]},
                                  {"boss_killed", 0}});
      played.Set(isSolo ? "max_wave" : "score", isSolo ? 300 : 600);
      if (name.ends_with("MatchClaim")) return played;
      Ask(ann, mode + "/match/claim",
          {{"id", id},
           {"match_id", played["match_id"]},
           {"boss_killed", 0},
           {isSolo ? "max_wave" : "score", played[isSolo ? "max_wave" : "score"]}});
      Advance(DateOf(event, "end_date") - now);
      // The session has run out by the end.
      ann = LogIn("ann");
      return Json::Object(
          {{"token", ann.Token}, {"id", id}, {"reward_id", FirstRankReward(event)}});
    }
    if (name.starts_with("Link")) {
      const Json identity = Json::Object(
          {{"platform_name", "google"}, {"platform_id", "g-ann"}, {"platform_token", "ann's"}});
      if (name == "LinkKeepingTheOther") {
        Send("/user/init/v2",
             SignIn("g-ann", {{"platform_name", "google"}, {"platform_token", "ann's"}}));
      }
      body.Set("guest_platform_id", "ann");
      for (const auto& [key, value] : identity.Members()) body.Set(key, value);
      return body.Set("follows", name == "LinkKeepingTheOther" ? "google" : "guest");
    }
    if (name == "Unregister") return body.Set("platform_name", "guest").Set("platform_id", "ann");
    return body;
  }

  /// Every section that the answer gives is as the account holds it.
  static void ExpectHeld(const Json& answer, const Json& holdings) {
    for (const auto& [member, value] : answer.Members()) {
      if (holdings.Has(member)) EXPECT_EQ(value.Dump(), holdings[member].Dump()) << member;
    }
  }

  /// Two answers to the same request agree on all that both give.
  static void ExpectAlike(const Json& one, const Json& other) {
    for (const auto& [member, value] : one.Members()) {
      if (member != "time" && other.Has(member)) {
        EXPECT_EQ(value.Dump(), other[member].Dump()) << member;
      }
    }
  }

  const Testing::TemporaryFolder folder;
  std::optional<BackendProcess> backend;
  User inviter;
  User ann;
};

TEST_P(RepeatedRequestTest, ChangesTheAccountOnceAndEveryAnswerTellsWhatWasDone) {
  const auto& [route, repeat] = GetParam();
  // A session in use a while, as one whose end comes before the answers of its requests go.
  if (repeat == ERepeat::UnderTheNextSession) Advance(3600'000);
  std::string body = Prepare(route).Dump();
  const Json before = Holdings();
  const std::string key = "0123456789abcdef0123456789abcdef";
  const auto send = [&](std::string_view sentKey) {
    return Testing::Post(Port(), route.Path, sentKey, body);
  };

  if (repeat == ERepeat::CutWhileSent) {
    Testing::PlainPost(Port(), route.Path, key, body, false);
    EXPECT_EQ(Holdings().Dump(), before.Dump()) << "a request cut short does nothing";
    const auto [status, answer] = send(key);
    ASSERT_EQ(status, 200) << answer.Dump();
    ExpectHeld(answer, Holdings());
    return;
  }

  if (repeat == ERepeat::AtOnce || repeat == ERepeat::AtOnceUnderTwoKeys) {
    const bool isOneRequest = repeat == ERepeat::AtOnce;
    backend->Freeze();
    Testing::PlainPost one(Port(), route.Path, key, body);
    Testing::PlainPost other(Port(), route.Path, isOneRequest ? key : "another-key", body);
    backend->Thaw();
    auto answers = std::array{one.Answer(), other.Answer()};
    const Json held = Holdings();
    if (isOneRequest) {
      ASSERT_EQ(answers[0].first, 200) << answers[0].second.Dump();
      ASSERT_EQ(answers[1].first, 200) << answers[1].second.Dump();
      ExpectAlike(answers[0].second, answers[1].second);
      ExpectAlike(answers[1].second, answers[0].second);
      ExpectHeld(answers[0].second, held);
      ExpectHeld(answers[1].second, held);
      return;
    }
    // One is carried out, and the other refused as a request for what is done.
    if (answers[0].first != 200) std::swap(answers[0], answers[1]);
    ASSERT_EQ(answers[0].first, 200) << answers[0].second.Dump();
    EXPECT_EQ(answers[1].second["error"].GetInt("code"), route.AgainCode);
    ExpectHeld(answers[0].second, held);
    ExpectHeld(answers[1].second, held);
    return;
  }

  // The other device signs in before the request, whose account a link may then name anew.
  const bool isOtherDevice = repeat == ERepeat::AfterAnotherDevicesRequests ||
                             repeat == ERepeat::AfterAnotherDevicesSignIns;
  // A linked account signs in by the identity that it follows now.
  const bool isLinked = std::string_view(route.Name) == "LinkKeepingThisAccount";
  const auto signInTablet = [&](bool isAfterTheRequest) {
    if (isLinked && isAfterTheRequest) {
      return LogIn(
          "g-ann",
          {{"platform_name", "google"}, {"platform_token", "ann's"}, {"device_id", "tablet"}});
    }
    return LogIn("ann", {{"device_id", "tablet"}});
  };
  std::optional<User> otherDevice;
  if (isOtherDevice) otherDevice = signInTablet(false);
  const auto [firstStatus, first] = send(key);
  ASSERT_EQ(firstStatus, 200) << first.Dump();
  if (repeat == ERepeat::AfterAKill) Restart();
  if (otherDevice) {
    // Each as after a match, before which its client renews its token.
    for (int sent = 0; sent < 20; ++sent) {
      otherDevice->Token = repeat == ERepeat::AfterAnotherDevicesSignIns
                               ? signInTablet(true).Token
                               : Ask(*otherDevice, "/user/refresh").GetText("token");
      const Json change = Json::Object(
          {{"token", otherDevice->Token}, {"push_token", "tablet-" + std::to_string(sent)}});
      const auto [status, answer] =
          Send("/account/device/push_token/update", change, "tablet-" + std::to_string(sent));
      ASSERT_EQ(status, 200) << answer.Dump();
    }
  }
  if (repeat == ERepeat::UnderTheNextSession) {
    const int64_t now = Ask(ann, "/attr/currency").GetLong("time");
    Advance((SessionEndSeconds(ann.Token) + 1) * 1000 - now);
    EXPECT_EQ(send(key).second["error"].GetInt("code"), 10002);
    ann = isLinked ? LogIn("g-ann", {{"platform_name", "google"}, {"platform_token", "ann's"}})
                   : LogIn("ann");
    body = Json::Parse(body).Set("token", ann.Token).Dump();
  }
  const Json done = Holdings();
  // Days passed meanwhile, which the account's sections show.
  const bool isLater = repeat == ERepeat::UnderTheNextSession || isOtherDevice;
  if (!isLater) ExpectHeld(first, done);

  const auto [status, retold] = send(key);
  ASSERT_EQ(status, 200) << retold.Dump();
  // Answered as it was then, and with every section of the account as it is now.
  for (const auto& [member, value] : first.Members()) {
    const Json& expected = isLater && done.Has(member) ? done[member] : value;
    if (member != "time") EXPECT_EQ(retold[member].Dump(), expected.Dump()) << member;
  }
  EXPECT_EQ(Holdings().Dump(), done.Dump()) << "and done once";
  // Another request meets the days that passed: another shop, an edition that ended.
  if (isLater) return;

  // The player taps again: another request, which one for a thing that is done refuses, with
  // the account as it stands where it is a claim, so that the client offers it no longer.
  const auto [again, answer] = send("another-key");
  if (route.AgainCode == 0) {
    EXPECT_EQ(again, 200) << "carried out again: " << answer.Dump();
    return;
  }
  EXPECT_EQ(answer["error"].GetInt("code"), route.AgainCode) << answer.Dump();
  const Json now = Holdings();
  EXPECT_EQ(now.Dump(), done.Dump());
  if (route.AgainCode == AlreadyClaimed) ExpectHeld(answer, now);
}

/// Every route in every way, but for two requests at once for what may be done again, which are
/// carried out both.
std::vector<std::tuple<ChangingRoute, ERepeat>> EveryRepeat() {
  std::vector<std::tuple<ChangingRoute, ERepeat>> cases;
  for (const ChangingRoute& route : ChangingRoutes) {
    for (int repeat = 0; repeat < std::ssize(RepeatNames); ++repeat) {
      const auto way = static_cast<ERepeat>(repeat);
      if (way == ERepeat::AtOnceUnderTwoKeys && route.AgainCode == 0) continue;
      // Their account is no more, and a new sign-in makes another.
      if ((way == ERepeat::UnderTheNextSession || way == ERepeat::AfterAnotherDevicesRequests ||
           way == ERepeat::AfterAnotherDevicesSignIns) &&
          route.AgainCode == 10002) {
        continue;
      }
      cases.emplace_back(route, way);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, RepeatedRequestTest, testing::ValuesIn(EveryRepeat()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  RepeatNames[static_cast<int>(std::get<1>(info.param))];
                         });

TEST_F(RepeatedRequestTest, ANewcomersSignInsAtOnceMakeOneAccount) {
  const std::string body = SignIn("cho", {{"invite_uid", inviter.Id}}).Dump();
  backend->Freeze();
  Testing::PlainPost one(Port(), "/user/init/v2", "", body);
  Testing::PlainPost other(Port(), "/user/init/v2", "", body);
  backend->Thaw();
  const Json first = one.Answer().second["user_init"];
  const Json second = other.Answer().second["user_init"];
  EXPECT_EQ(first.GetText("user_id"), second.GetText("user_id"));
  EXPECT_EQ(first["message"].Dump(), second["message"].Dump()) << "one welcome";
  EXPECT_NE(first.GetBool("new"), second.GetBool("new"));
}

TEST(RepeatedRequests, EveryEndpointIsTriedOrChangesNoAccount) {
  for (const Endpoint& endpoint : EndpointTable::All) {
    if (endpoint.IsDevelopment()) continue;
    const bool isTried = std::ranges::any_of(
        ChangingRoutes, [&](const ChangingRoute& route) { return route.Path == endpoint.Path; });
    const bool isUnchanging = std::ranges::any_of(
        UnchangingPaths, [&](const auto& unchanging) { return unchanging.first == endpoint.Path; });
    const bool isRead =
        std::ranges::any_of(Reads, [&](const char* read) { return read == endpoint.Path; });
    EXPECT_TRUE(isTried || isUnchanging || isRead)
        << endpoint.Path << " changes an account, or says why not";
  }
}

}  // namespace
}  // namespace Lumaris
