#include <gmock/gmock.h>

#include "base/Bytes.h"

#include "game/app/InviteLinkReceiver.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/server/ApiConfig.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/server/ServerRequester.h"
#include "platform/device/Device.h"
#include "protocol/Endpoint.h"
#include "support/FakeHttp.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

struct RecordedPrompts : ServerPrompts {
  Task<> ShowError(std::string text, std::string buttonKey) override {
    Shown += text + " <" + buttonKey + ">";
    return {};
  }
  void ShowFatalError(std::string text) override { Shown += "reset: " + text; }
  void ShowNotification(std::string text) override { Shown += "toast: " + text; }
  Task<bool> OfferRetry(std::string text) override { return Reply(RetriesWanted-- > 0); }
  static Task<bool> Reply(bool answer) { co_return answer; }

  std::string Shown;
  int RetriesWanted = 0;
};

HttpResponse ErrorAnswer(int status, int code, int64_t until = 0) {
  const Json error = Json::Object({{"code", code}, {"until", until}});
  return HttpResponse::Answer(status, Json::Object({{"error", error}}).Dump());
}

class RequestPipelineTest : public GameTest {
 protected:
  void SetUp() override {
    Open();
    Testing::FakeHttp::Install().Answer = [this](const HttpRequest& request) {
      const HttpResponse success = HttpResponse::Answer(200, "{}");
      if (request.IsProbe) return success;
      if (requests.empty() && sleepsWhileOut > 0) {
        client->GetHost().SkipWallTime(static_cast<double>(std::exchange(sleepsWhileOut, 0)));
      }
      requests.push_back({request, client->GetHost().RealTime()});
      return requests.size() <= script.size() ? script[requests.size() - 1] : success;
    };
    NetworkHelper::Initialize();
    RunUntil(NetworkHelper::IsInternetAvailable);
    server = Server::Instance();
    ServerRequester::Instance()->Prompts = prompts;
    LocaleUtil::Dictionary = {{"SERVER_RESPONSE_ERROR_7", "general"},
                              {"API_USER_REFRESH_ERROR_7", "specific"},
                              {"SERVER_RESPONSE_USER_HAS_BEEN_BANNED", "banned {0}"}};
  }

  void Script(std::vector<HttpResponse> answers) {
    script = std::move(answers);
    requests.clear();
    prompts->Shown.clear();
  }

  std::vector<std::string> Bodies() const {
    std::vector<std::string> bodies;
    for (const auto& seen : requests) bodies.push_back(seen.Request.Body);
    return bodies;
  }

  struct Seen {
    HttpRequest Request;
    double Time;
  };

  /// The answers, in order. Empty successes follow.
  std::vector<HttpResponse> script;
  std::vector<Seen> requests;
  /// Seconds of the device's clock that go by, its game clock standing still, as the first
  /// request after `Script` goes out.
  int64_t sleepsWhileOut = 0;
  std::shared_ptr<RecordedPrompts> prompts = std::make_shared<RecordedPrompts>();
  Ref<Server> server;
};

TEST_F(RequestPipelineTest, BodiesHaveTheirKeysInOrderAndTheirTypes) {
  server->DeviceId = "D";
  const std::pair<RequestParams, std::string> cases[] = {
      {server->GetUserInitV2Params("guest", "P", "a", "1.0", "", -540, "", std::nullopt, "Korean"),
       R"({"platform_name":"guest","platform_id":"P","os":"a","device_id":"D",)"
       R"("game_version":"1.0","timezone_offset":-540,"locale":"Korean"})"},
      {server->GetUserInitParams("apple", "P", "i", "secret", "push", 0),
       R"({"platform_name":"apple","platform_id":"P","platform_token":"secret","os":"i",)"
       R"("device_id":"D","push_token":"push","timezone_offset":0})"},
      {server->GetTowerDecksUpdateParams("T", "", std::vector<int64_t>{5, -12}),
       R"({"token":"T","deck_name":"","deck":["5","-12"]})"},
      {server->GetAccountInfoUpdateParams("T", false, true, false),
       R"({"token":"T","agree_push":false,"agree_push_night":true,"agree_tos":false})"},
      {server->GetMatchRelayParams("T", std::nullopt, ServerEventList{1005, "u1"}),
       R"({"token":"T","events":[1005,"u1"]})"},
      {server->GetMatchRelayParams(
           "T", "room", ServerEventList{1003, "u1", uint8_t{2}, true, 1.5f, int16_t{-4}}),
       R"({"token":"T","match_id":"room","events":[1003,"u1","2","True","1.5","-4"]})"},
      {server->GetSolomodeMatchRelayParams("T", -1, "", ServerEventList()),
       R"({"token":"T","seq":-1,"events":[]})"},
      {server->GetAttrAdsClaimParams("T", EAdType::AdMessage), R"({"token":"T","id":4})"},
      {server->GetTestStatikParams(), "{}"},
  };
  for (const auto& [params, body] : cases) EXPECT_EQ(BuildRequestBody(params), body);

  const std::optional<Batch> batch = server->KvGet(nullptr, "T", "tutorial", true);
  EXPECT_EQ(batch->Api, "KvGet/v1");
  EXPECT_EQ(batch->Data.Dump(), R"({"token":"T","path":"tutorial"})");
  EXPECT_TRUE(requests.empty());
}

TEST_F(RequestPipelineTest, ABadGatewayIsRetriedThriceWithGrowingPauses) {
  const HttpResponse badGateway = HttpResponse::Answer(502, "<html>");
  Script({badGateway, badGateway, badGateway, ErrorAnswer(502, 7)});
  EXPECT_EQ(Await(server->KvGet("T", "p")).ErrorCode, 7);
  ASSERT_EQ(requests.size(), 4u);
  for (int retry = 1; retry <= 3; ++retry) {
    const auto& [request, time] = requests[retry];
    EXPECT_NEAR(time - requests[retry - 1].Time, 0.2 * retry + 0.03, 0.035);
    EXPECT_EQ(request.Body, R"({"token":"T","path":"p"})");
    EXPECT_EQ(request.Url, "http://embedded/kv/get");
    // The same key on every retry, so that a server that carried it out answers as it did.
    EXPECT_THAT(
        request.Headers,
        ElementsAre(Pair("Content-Type", "application/json"), Pair("X-Origin", "zmd7kwb3rne"),
                    Pair(RequestKeyHeader, requests[0].Request.Headers[2].second)));
    EXPECT_EQ(request.TimeoutSeconds, 10);
  }
  const std::string firstKey = requests[0].Request.Headers[2].second;
  EXPECT_EQ(firstKey.size(), 32u);

  Script({HttpResponse::Failure(HttpError::Timeout), badGateway, badGateway, badGateway});
  EXPECT_EQ(Await(server->Account("T")).ResponseCode, 502) << "the time-out used up one retry";
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_NE(requests[0].Request.Headers[2].second, firstKey) << "another request, another key";
}

TEST_F(RequestPipelineTest, EachFailureHasItsPromptAndItsOutcome) {
  using enum EServerApi;
  const HttpResponse timeout = HttpResponse::Failure(HttpError::Timeout);
  const struct {
    EServerApi api;
    HttpResponse answer;
    std::string shown;
    /// Success, response code, error code and message.
    std::string outcome;
    /// Asked by the game of itself in the background.
    bool isQuiet = false;
  } rows[] = {
      {Account, HttpResponse::Answer(201, "{}"), "", "true 200 0 "},
      {Account, ErrorAnswer(400, 10301), "", "false 400 10301 "},
      // The error before it must not pass for this failure's.
      {Account, HttpResponse::Failure("broken"), "broken <POPUP_BTN_OK>", "false 0 0 broken"},
      {Account, ErrorAnswer(400, 10310), "toast: SERVER_RESPONSE_NOT_ENOUGH_CURRENCY",
       "false 400 10310 "},
      {Account, timeout, "Request timeout <POPUP_BTN_RETRY>", "true 200 0 "},
      {Account, ErrorAnswer(404, 7), "general <POPUP_BTN_OK>", "false 404 7 general"},
      {Account, ErrorAnswer(500, 8), "UNKNOWN_ERROR\n[CODE:8] <POPUP_BTN_OK>",
       "false 500 8 UNKNOWN_ERROR\n[CODE:8]"},
      // Asked again under its key, and answered.
      {Account, HttpResponse::Answer(200, "<html>"), "", "true 200 0 "},
      {Statik, ErrorAnswer(200, 7), "general <POPUP_BTN_OK>", "false 1003 1003 general"},
      {UserRefresh, timeout, "", "false 0 0 Request timeout"},
      {UserRefresh, ErrorAnswer(400, 7), "", "false 400 7 specific"},
      {UserRefresh, HttpResponse::Answer(200, ""), "", "true 200 0 "},
      {UserRefresh, ErrorAnswer(200, 7), "specific <POPUP_BTN_OK>", "false 1003 1003 specific"},
      {static_cast<EServerApi>(6), {}, "", "false 1001 1001 Not defined api type - NotDefined"},
      // The game's own asks fail to their caller alone, which asks again later.
      {MatchHistories, timeout, "", "false 0 0 Request timeout", true},
      {MatchHistories, HttpResponse::Failure("broken"), "", "false 0 0 broken", true},
      {MatchHistories, ErrorAnswer(500, 8), "", "false 500 8 UNKNOWN_ERROR\n[CODE:8]", true},
      {MatchHistories, ErrorAnswer(200, 7), "", "false 1003 1003 general", true},
      {MatchHistories, HttpResponse::Answer(200, "<html>"), "", "true 200 0 ", true},
      {Account, ErrorAnswer(401, 10002), "reset: UNKNOWN_ERROR_RESET", "none"},
      // Nothing is sent after that one.
      {Account, HttpResponse::Answer(200, "{}"), "", "none"},
  };
  Testing::ExpectError("Not defined api type");
  std::string outcome;
  for (const auto& row : rows) {
    Script({row.answer});
    outcome = "none";
    ServerRequester::Instance()->Request(
        [&](const ResponseData& response) {
          outcome = fmt::format("{} {} {} {}", response.Success, response.ResponseCode,
                                response.ErrorCode, response.Message);
        },
        row.api, {}, row.isQuiet);
    Do("wait 0.2");
    EXPECT_EQ(prompts->Shown, row.shown);
    EXPECT_EQ(outcome, row.outcome);
  }
}

struct FatalRefusal {
  const char* name;
  HttpResponse answer;
  std::string shown;

  friend void PrintTo(const FatalRefusal& row, std::ostream* out) { *out << row.name; }
};

class AFatalRefusal : public RequestPipelineTest,
                      public testing::WithParamInterface<FatalRefusal> {};

// Closing its alert starts the game over, and every request queued behind it would be refused
// too: nothing more goes out, so that no other alert stands behind the one that tells why.
TEST_P(AFatalRefusal, IsToldAloneAndNothingMoreGoesOut) {
  Script({GetParam().answer, GetParam().answer});
  std::string outcome = "none";
  ServerRequester::Instance()->Request(
      [&](const ResponseData& response) { outcome = fmt::format("{}", response.Success); },
      EServerApi::Account, {});
  ServerRequester::Instance()->Request({}, EServerApi::Account, {});
  Do("wait 0.5");
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(prompts->Shown, GetParam().shown);
  EXPECT_EQ(outcome, "none");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AFatalRefusal,
    testing::Values(FatalRefusal{"ABanUntilADay", ErrorAnswer(403, 10309, 86'400'000),
                                 "reset: banned ( ~1970-01-02 )"},
                    FatalRefusal{"ABanWithoutAnEnd", ErrorAnswer(403, 10309), "reset: banned "}),
    [](const auto& info) { return std::string(info.param.name); });

// What a garbled answer answers may have been carried out: it is asked once more under the same
// key, which a server answers as it first did, and only an answer garbled again is a failure.
TEST_F(RequestPipelineTest, AGarbledAnswerIsAskedAgainOnceUnderTheSameKey) {
  const HttpResponse garbled = HttpResponse::Answer(200, "{\"currency\":");
  const HttpResponse unreadable = HttpResponse::Failure(HttpError::Garbled);
  const struct {
    EServerApi api;
    std::vector<HttpResponse> answers;
    std::string shown;
    bool success;
  } rows[] = {
      {EServerApi::PurchaseGold, {garbled}, "", true},
      {EServerApi::PurchaseGold,
       {garbled, garbled},
       "SERVER_RESPONSE_PARSE_ERROR <POPUP_BTN_OK>",
       false},
      {EServerApi::UserRefresh, {garbled, garbled}, "", false},
      {EServerApi::PurchaseGold, {unreadable}, "", true},
      {EServerApi::PurchaseGold,
       {garbled, unreadable},
       "The answer cannot be read <POPUP_BTN_OK>",
       false},
      {EServerApi::PurchaseGold,
       {unreadable, garbled},
       "SERVER_RESPONSE_PARSE_ERROR <POPUP_BTN_OK>",
       false},
  };
  for (const auto& row : rows) {
    Script(row.answers);
    const ResponseData outcome = Await(ServerRequester::Instance()->RequestAsync(row.api, {}, -1));
    EXPECT_EQ(outcome.Success, row.success);
    EXPECT_EQ(prompts->Shown, row.shown);
    // A failure may have been carried out all the same: the wallet is asked for after it.
    ASSERT_EQ(requests.size(), row.success ? 2u : 3u);
    EXPECT_EQ(requests[1].Request.Headers.back(), requests[0].Request.Headers.back());
    EXPECT_EQ(requests[1].Request.Headers.back().first, RequestKeyHeader);
    if (!row.success) EXPECT_TRUE(requests[2].Request.Url.ends_with("/attr/currency"));
  }
}

// A request of the player's whose failure bears no refusal of the server's (a front that failed
// after the server's work, say) is not asked again, and may have been carried out: what it moves
// is asked for after it, quietly, and its caller hears of the failure once that is answered, so
// that it draws what the server holds. An event's load goes by the event's id, the request's own
// or the one its page was loaded with. A refusal changed nothing, and neither a read nor the
// game's own quiet asks move anything.
TEST_F(RequestPipelineTest, AFailureWithNoRefusalHasWhatItMovesAskedForBeforeItsCallerHears) {
  const HttpResponse refusal =
      HttpResponse::Answer(400, R"({"error":{"code":9999,"message":"no"}})");
  const HttpResponse failed = HttpResponse::Answer(500, "");
  const std::vector<std::string> rewards{"/attr/currency", "/attr/coop_ticket", "/tower"};
  const auto rewardsAnd = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> reads = rewards;
    reads.insert(reads.end(), more);
    return reads;
  };
  const struct {
    EServerApi api;
    int64_t id;
    HttpResponse answer;
    bool isQuiet;
    std::vector<std::string> after;
  } rows[] = {
      {EServerApi::PurchaseGold, 1, failed, false, {"/attr/currency"}},
      {EServerApi::TowerBlocksLevelup,
       0,
       HttpResponse::Answer(504, "<html>busy</html>"),
       false,
       {"/attr/currency", "/tower"}},
      {EServerApi::PurchaseCoopTicket, 0, failed, false, {"/attr/currency", "/attr/coop_ticket"}},
      {EServerApi::AttrAdsClaim, 2, HttpResponse::Answer(503, ""), false,
       rewardsAnd({"/attr/ads"})},
      {EServerApi::AttrAdsClaim, 3, failed, false, rewardsAnd({"/daily_shop"})},
      {EServerApi::AttrAdsClaim, 5, failed, false, rewardsAnd({"/attr/ads", "/solomode 3"})},
      {EServerApi::AttrAdsClaim, 7, failed, false, rewardsAnd({"/attr/ads", "/challenge 4"})},
      {EServerApi::AttrSeasonPassClaimFree, 2, failed, false, rewardsAnd({"/attr/season_pass"})},
      {EServerApi::MessageAccept, 0, failed, false, rewardsAnd({"/message"})},
      {EServerApi::SolomodeMatchCreate, 8, failed, false, {"/solomode 8"}},
      {EServerApi::ChallengeRewardClaim, 9, failed, false, rewardsAnd({"/challenge 9"})},
      {EServerApi::PurchaseGold, 1, refusal, false, {}},
      {EServerApi::MatchHistories, 0, failed, true, {}},
      {EServerApi::Account, 0, failed, false, {}},
      {EServerApi::AttrCurrency, 0, failed, false, {}},
  };
  // The pages of the events were loaded before.
  Script({});
  Await(server->Solomode("T", 3));
  Await(server->Challenge("T", 4));
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(ServerApiExtensions::GetName(row.api)) + " " + std::to_string(row.id));
    Script({row.answer});
    RequestParams params{{.ParamName = "token", .Data = Json("T")}};
    if (row.id != 0) params.push_back({.ParamName = "id", .Data = Json(row.id)});
    size_t sentWhenHeard = 0;
    ServerRequester::Instance()->Request(
        [&](const ResponseData& outcome) {
          EXPECT_FALSE(outcome.Success);
          sentWhenHeard = requests.size();
        },
        row.api, params, row.isQuiet);
    Do("wait 1");
    ASSERT_EQ(requests.size(), row.after.size() + 1);
    EXPECT_EQ(sentWhenHeard, requests.size());
    for (size_t index = 0; index < row.after.size(); ++index) {
      const HttpRequest& read = requests[index + 1].Request;
      const Json id = Json::Parse(read.Body)["id"];
      const std::string seen = read.Url.substr(read.Url.find("/", read.Url.find("//") + 2)) +
                               (id.IsNull() ? "" : " " + std::to_string(id.AsLong()));
      EXPECT_EQ(seen, row.after[index]);
    }
  }
}

// Those reads go no further than the first that the server gives no answer to: each would wait out
// its own time under the caller's spinner, four of them 40 s, and the caller hears at once.
TEST_F(RequestPipelineTest, TheReadsAfterAFailureStopAtTheFirstThatGetsNoAnswer) {
  Script({HttpResponse::Answer(500, ""), HttpResponse::Failure(HttpError::Timeout)});
  bool isHeard = false;
  ServerRequester::Instance()->Request(
      [&](const ResponseData& outcome) {
        EXPECT_FALSE(outcome.Success);
        EXPECT_EQ(outcome.ResponseCode, 500);
        isHeard = true;
      },
      EServerApi::MessageAccept, {{.ParamName = "token", .Data = Json("T")}});
  Do("wait 1");
  EXPECT_TRUE(isHeard);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[1].Request.Url.ends_with("/attr/currency"));
  // The queue goes on.
  Script({});
  EXPECT_TRUE(Await(server->Account("T")).Success);
  EXPECT_EQ(requests.size(), 1u);
}

// Whatever the transport failed with, and whatever status came without an error of the server's
// own, the player reads it in their language, never in the transport's words.
TEST_F(RequestPipelineTest, EveryFailureOfTheExchangeIsToldInThePlayersLanguage) {
  std::vector<std::pair<HttpResponse, std::string>> failures;
  for (const char* text : HttpError::All) failures.emplace_back(HttpResponse::Failure(text), text);
  for (const int status : {400, 401, 404, 413, 500, 503}) {
    failures.emplace_back(HttpResponse::Answer(status, "<html>busy</html>"), "");
  }
  for (const char* language : {"Korean", "Japanese", "English"}) {
    LocaleUtil::CurrentLanguage = language;
    LocaleUtil::LoadLocalLocaleFile();
    ASSERT_TRUE(RunUntil([] { return LocaleUtil::Initialized; }));
    for (const auto& [failure, key] : failures) {
      SCOPED_TRACE(language + (": " + (key.empty() ? std::to_string(failure.Status) : key)));
      // Twice, since a garbled answer is asked again and a lost one offered to be.
      Script({failure, failure});
      const ResponseData outcome = Await(server->Account("T"));
      const std::string words =
          key.empty() ? Format(LocaleUtil::ToLocale("SERVER_RESPONSE_HTTP_STATUS"), failure.Status)
                      : LocaleUtil::ToLocale(key);
      EXPECT_TRUE(key.empty() ? LocaleUtil::HasKey("SERVER_RESPONSE_HTTP_STATUS")
                              : LocaleUtil::HasKey(key));
      EXPECT_THAT(prompts->Shown, HasSubstr(words));
      EXPECT_THAT(prompts->Shown, testing::Not(HasSubstr("HTTP/")));
      if (!key.empty()) EXPECT_THAT(prompts->Shown, testing::Not(HasSubstr(key)));
      if (!outcome.Success) EXPECT_EQ(LocaleUtil::ToLocale(outcome.Message), words);
    }
  }
}

/// When the session that runs out was made, on the server's clock.
constexpr int64_t SignedInAtMs = 1'800'000'000'000;
/// The account that the game signed in to.
constexpr std::string_view HeldId = "held";

/// A session that ran out on the server's clock while the game's stood still, a machine asleep
/// say: how the account's request and the one queued behind it fare.
struct LapsedSessionCase {
  const char* name;
  std::vector<HttpResponse> answers;
  /// Each request sent, by its path and the session it carried.
  std::vector<std::string> sent;
  std::string shown;
  /// The first request's outcome.
  std::string outcome;
  /// How long the machine slept between the sign-in and the request, its game clock standing
  /// still and the device's moving on.
  int64_t sleptSeconds = 0;
  /// How long the machine slept while the first attempt was out, as `sleptSeconds`.
  int64_t sleptWhileOutSeconds = 0;

  friend void PrintTo(const LapsedSessionCase& row, std::ostream* out) { *out << row.name; }
};

class LapsedSession : public RequestPipelineTest,
                      public testing::WithParamInterface<LapsedSessionCase> {
 protected:
  static std::string TokenNamed(std::string_view name) {
    const std::string payload = Json::Object({{"name", name}}).Dump();
    return "head." + ToBase64Url(AsBytes(payload)) + ".signature";
  }
};

// The sign-in is made again and the refused request goes after it, as do those queued behind it,
// with the new session; one that an earlier attempt may have carried out only while the server
// still keeps its answer to tell it again, and none twice.
TEST_P(LapsedSession, IsSignedInAgainOnlyForWhatCannotHaveBeenCarriedOut) {
  const std::string old = TokenNamed("old");
  const Json login = Json::Object(
      {{"user_init", Json::Object({{"token", old}, {"user_id", HeldId}})}, {"time", SignedInAtMs}});
  Script({HttpResponse::Answer(200, login.Dump())});
  ASSERT_TRUE(Await(server->Init("guest", "P", "")).Success);

  if (GetParam().sleptSeconds > 0) Do(Format("skip {0}", GetParam().sleptSeconds));
  Script(GetParam().answers);
  sleepsWhileOut = GetParam().sleptWhileOutSeconds;
  std::string outcome = "none";
  const RequestParams params = {{.ParamName = "token", .Data = old}};
  ServerRequester::Instance()->Request(
      [&](const ResponseData& response) {
        outcome = fmt::format("{} {}", response.Success, response.ErrorCode);
      },
      EServerApi::Account, params);
  ServerRequester::Instance()->Request({}, EServerApi::Account, params);
  Do("wait 0.5");

  std::vector<std::string> sent;
  for (const Seen& seen : requests) {
    const std::string path = seen.Request.Url.substr(seen.Request.Url.rfind('/'));
    const std::string token = Json::Parse(seen.Request.Body).GetText("token");
    sent.push_back(path + " " + (token == old ? "old" : token.empty() ? "-" : "new"));
  }
  EXPECT_EQ(sent, GetParam().sent);
  EXPECT_EQ(prompts->Shown, GetParam().shown);
  EXPECT_EQ(outcome, GetParam().outcome);
  // Whatever the sign-in led to, the game shows no other account than the one it signed in to.
  EXPECT_EQ(ServerModel::Instance()->UserInit.UserId, HeldId);
}

const HttpResponse Lapsed = ErrorAnswer(401, 10002);
/// Refused at that long after the session was made.
HttpResponse LapsedAfter(int64_t ms) {
  const Json error = Json::Object({{"code", 10002}, {"until", 0}});
  return HttpResponse::Answer(401,
                              Json::Object({{"error", error}, {"time", SignedInAtMs + ms}}).Dump());
}
const HttpResponse Garbled = HttpResponse::Answer(200, "{\"currency\":");
constexpr int64_t HourMs = 3600'000;
HttpResponse SignedInAs(std::string_view userId, bool isNew = false) {
  Json user = Json::Object({{"token", "h.eyJuIjoyfQ.s"}, {"new", isNew}});
  if (!userId.empty()) user.Set("user_id", userId);
  return HttpResponse::Answer(200, Json::Object({{"user_init", user}}).Dump());
}
const HttpResponse SignedIn = SignedInAs(HeldId);

INSTANTIATE_TEST_SUITE_P(
    Cases, LapsedSession,
    testing::Values(
        LapsedSessionCase{"SignedInAgain",
                          {Lapsed, SignedIn},
                          {"/account old", "/v2 -", "/account new", "/account new"},
                          "",
                          "true 0"},
        // Its first answer was garbled, so it may have been carried out under the old session,
        // and it goes again under its key, which the server tells as it did to the account.
        LapsedSessionCase{"AfterAGarbledAnswer",
                          {Garbled, LapsedAfter(2 * HourMs), SignedIn},
                          {"/account old", "/account old", "/v2 -", "/account new", "/account new"},
                          "",
                          "true 0"},
        // The server's time since the sign-in went by while the machine slept, not at the
        // request, which the server keeps as long as it would any other.
        LapsedSessionCase{"AfterAGarbledAnswerOnAMachineThatSleptBeforeItWent",
                          {Garbled, LapsedAfter(72 * HourMs + 60'000), SignedIn},
                          {"/account old", "/account old", "/v2 -", "/account new", "/account new"},
                          "",
                          "true 0",
                          72 * 3600},
        // But not once the server may have let its answer go, nor when it does not say when;
        // the player is told why the game starts over to show the account as the server has it.
        LapsedSessionCase{"AfterAGarbledAnswerThatTheServerMayNoLongerKeep",
                          {Garbled, LapsedAfter(RequestAnswerKeptMs - 10 * 60'000)},
                          {"/account old", "/account old"},
                          "reset: SERVER_RESPONSE_UNCONFIRMED_RESET",
                          "none"},
        LapsedSessionCase{"AfterAGarbledAnswerRefusedAtNoTime",
                          {Garbled, Lapsed},
                          {"/account old", "/account old"},
                          "reset: SERVER_RESPONSE_UNCONFIRMED_RESET",
                          "none"},
        // Lost on its way back, and tried again once the machine woke from a sleep of two days.
        LapsedSessionCase{
            "AfterALostAnswerRetriedPastWhatTheServerKeeps",
            {HttpResponse::Failure(HttpError::Timeout), LapsedAfter(RequestAnswerKeptMs + HourMs)},
            {"/account old", "/account old"},
            "Request timeout <POPUP_BTN_RETRY>reset: SERVER_RESPONSE_UNCONFIRMED_RESET",
            "none"},
        // The same sleep, after the device's clock was set a day forward, which the server's time
        // did not follow: reckoned from the server's time alone, it went out a day later than it
        // did, and would be asked again once the server no longer kept its answer.
        LapsedSessionCase{
            "AfterALostAnswerRetriedPastWhatTheServerKeepsWithTheClockSetForwardBefore",
            {HttpResponse::Failure(HttpError::Timeout), LapsedAfter(RequestAnswerKeptMs + HourMs)},
            {"/account old", "/account old"},
            "Request timeout <POPUP_BTN_RETRY>reset: SERVER_RESPONSE_UNCONFIRMED_RESET",
            "none",
            24 * 3600,
            RequestAnswerKeptMs / 1000 + 3600},
        LapsedSessionCase{"WhenTheSignInFails",
                          {Lapsed, ErrorAnswer(500, 7), Lapsed},
                          {"/account old", "/v2 -", "/account old"},
                          "general <POPUP_BTN_OK>reset: UNKNOWN_ERROR_RESET",
                          "none"},
        // The account was banned meanwhile: the ban is told, and the request that waited for
        // the sign-in goes no more, to be refused for its old session behind that alert.
        LapsedSessionCase{"WhenTheSignInIsRefusedForABan",
                          {Lapsed, ErrorAnswer(403, 10309), Lapsed, Lapsed},
                          {"/account old", "/v2 -"},
                          "reset: banned ",
                          "none"},
        // The account was deleted on another device, and the sign-in made a new one; or its
        // platform's sign-in was moved to another account; or the server's store is another:
        // the player is told, and the game starts over rather than play on as someone else.
        LapsedSessionCase{"WhenTheSignInLeadsToAnotherAccount",
                          {Lapsed, SignedInAs("fresh"), Lapsed},
                          {"/account old", "/v2 -"},
                          "reset: SERVER_RESPONSE_ACCOUNT_GONE_RESET",
                          "none"},
        LapsedSessionCase{"WhenTheSignInMadeAnAccountOfTheSameId",
                          {Lapsed, SignedInAs(HeldId, true), Lapsed},
                          {"/account old", "/v2 -"},
                          "reset: SERVER_RESPONSE_ACCOUNT_GONE_RESET",
                          "none"},
        LapsedSessionCase{"WhenTheSignInNamesNoAccount",
                          {Lapsed, SignedInAs(""), Lapsed},
                          {"/account old", "/v2 -"},
                          "reset: SERVER_RESPONSE_ACCOUNT_GONE_RESET",
                          "none"},
        LapsedSessionCase{"RefusedAgain",
                          {Lapsed, SignedIn, Lapsed},
                          {"/account old", "/v2 -", "/account new"},
                          "reset: UNKNOWN_ERROR_RESET",
                          "none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestPipelineTest, WithoutAnAddressTheCallerIsReleased) {
  const ApiConfig configured = std::exchange(*ApiConfig::Instance(), {});
  EXPECT_FALSE(Await(server->Account("T"), 1).Success);
  *ApiConfig::Instance() = configured;
}

TEST_F(RequestPipelineTest, RequestsGoOneAtATimeAndARetryKeepsItsPlace) {
  Testing::ExpectError("callback");
  Script({HttpResponse::Answer(502, "")});
  server->Kv(
      [&](const ResponseData&) {
        server->Kv("3");
        throw std::runtime_error("callback");
      },
      "1", false);
  server->Kv("2");
  EXPECT_EQ(requests.size(), 1u);
  Do("wait 1");
  EXPECT_THAT(Bodies(),
              ElementsAre(HasSubstr("1"), HasSubstr("1"), HasSubstr("2"), HasSubstr("3")));
}

TEST_F(RequestPipelineTest, ACancelledWaitLeavesItsRequestRunning) {
  Script({HttpResponse::Answer(502, ""), HttpResponse::Answer(200, R"({"region":"eu"})")});
  const int id = TaskExtension::GenerateCancellationTokenId();
  const Task<ResponseData> request = server->MatchCreateV2("T", "pvp", "", id);
  TaskExtension::Cancel(id);
  const ResponseData response = Await(request, 0.1);
  EXPECT_EQ(response.Message, "API Canceled [MatchCreateV2]");
  EXPECT_EQ(response.CtsId, id);
  EXPECT_TRUE(RunUntil([] { return ServerModel::Instance()->Region == "eu"; }));
}

TEST_F(RequestPipelineTest, AnInvitationIsUsedUpByTheFirstLoginThatSucceeds) {
  Testing::ExpectError("[Server] Fail to UserInit general");
  InviteLinkReceiver::HasAppOpenedByDynamicLinks = true;
  Platform::Preferences().SetString(PreferenceKey::DynamicLinkInviterUid, "friend");
  Script({ErrorAnswer(500, 7)});
  server->SendLog("topic", "before the login");
  EXPECT_FALSE(Await(server->Init("guest", "P", "")).Success);
  EXPECT_FALSE(ServerModel::Instance()->Initialized);
  for (int login = 0; login < 2; ++login)
    EXPECT_TRUE(Await(server->Init("guest", "P", "")).Success);
  EXPECT_THAT(Bodies(), ElementsAre(HasSubstr("friend"), HasSubstr("friend")));
  EXPECT_FALSE(Platform::Preferences().HasKey(PreferenceKey::DynamicLinkInviterUid));
  InviteLinkReceiver::HasAppOpenedByDynamicLinks = false;
}

// A device may be set to any offset that its system takes, up to a day either way; the account
// records one that a zone has, the nearest, or the server would refuse every sign-in.
TEST_F(RequestPipelineTest, TheSignInGivesAnOffsetThatAZoneHasWhateverTheDeviceIsSetTo) {
  const std::string zone = getenv("TZ") ? getenv("TZ") : "";
  for (int minutes = -(24 * 60 + 59); minutes <= 24 * 60 + 59; minutes += 47) {
    // POSIX counts west of UTC as positive.
    const int west = -minutes;
    const std::string rule = fmt::format("<ZZZ>{}{}:{:02}", west < 0 ? "-" : "+",
                                         std::abs(west) / 60, std::abs(west) % 60);
    setenv("TZ", rule.c_str(), 1);
    tzset();
    ASSERT_EQ(Device::UtcOffsetMinutes(), minutes) << rule;
    Script({HttpResponse::Answer(200, "{}")});
    server->UserInitialized = false;
    Await(server->Init("guest", "P", ""));
    ASSERT_EQ(requests.size(), 1u);
    const int64_t recorded = Json::Parse(requests[0].Request.Body).GetLong("timezone_offset");
    EXPECT_EQ(recorded, -std::clamp(minutes, -12 * 60, 14 * 60)) << rule;
  }
  zone.empty() ? unsetenv("TZ") : setenv("TZ", zone.c_str(), 1);
  tzset();
}

TEST_F(RequestPipelineTest, TheRequestLoopGoesOnWhileThePlayerRetries) {
  for (const int retries : {1, 2}) {
    Script({ErrorAnswer(500, 7), ErrorAnswer(500, 7)});
    prompts->RetriesWanted = retries;
    EXPECT_EQ(Await(server->RequestLoop([&] { return server->Account("T"); })), retries == 2);
    EXPECT_EQ(std::ssize(requests), retries + 1);
  }
}

TEST_F(RequestPipelineTest, TheDeckChoiceIsKeptOnTheDeviceAndSentOncePerBurst) {
  DataSaver::Initialize("ann");
  Models::Decks& decks = ServerModel::Instance()->UserInit.Tower.Decks;
  decks.Active = "deck_2";
  Await(decks.UpdatePlayingDeckIndex());
  EXPECT_EQ(decks.PlayingDeckIndex, 1);

  decks.UpdatePlayingDeckIndex(0);
  Do("wait 0.9");
  decks.UpdatePlayingDeckIndex(2);
  Do("wait 0.9");
  EXPECT_TRUE(requests.empty());
  Do("wait 2");
  EXPECT_THAT(Bodies(), ElementsAre(HasSubstr("deck_3")));

  decks.PlayingDeckIndex = 0;
  Await(decks.UpdatePlayingDeckIndex());
  EXPECT_THAT(Bodies(), ElementsAre(HasSubstr("deck_3"), HasSubstr("deck_3")));

  DataSaver::DeleteAll();
  decks.Active = "deck_9";
  Await(decks.UpdatePlayingDeckIndex());
  EXPECT_EQ(decks.PlayingDeckIndex, 0);
}

}  // namespace
}  // namespace Lumaris
