// The relay against orbitile-backend as its own process: real sockets, tokens and web hooks.
#include <gmock/gmock.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/assets/Template.h"
#include "engine/scene/Node.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/server/ServerRequester.h"
#include "platform/Platform.h"
#include "platform/rooms/EnetRoomTransport.h"
#include "platform/rooms/RelayNetwork.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "realtime/RoomTestTools.h"
#include "support/BackendProcess.h"
#include "support/GameTest.h"
#include "support/StrangerDatagrams.h"

namespace Lumaris {
namespace {

class RealBackend : public GameTest {
 protected:
  /// Two accounts; the game plays as the second, in co-op.
  void SetUp() override {
    options.Launch.ServerUrl = backend.Url;
    Open();
    RelayNetwork::Client().SetTransport(MakeEnetRoomTransport(backend.RoomsAddress));
    NetworkHelper::Initialize();
    ASSERT_TRUE(RunUntil(NetworkHelper::IsInternetAvailable, 1e6));
    Statics::Instance()->WarmUp();
    std::tie(otherId, otherToken) = LogIn("other device");
    std::tie(ownId, ownToken) = LogIn("own device");
    DataSaver::Initialize(ownId);
    Await(Statics::Instance()->Init(false));

    relay = Template::LoadResource("Server/RelayServer").Instantiate()->GetComponent<RelayServer>();
    Server::Instance()->InitRelayServer(relay);
    Match3Config::SetGameType(EGameType::CoOp);
    relay->LocalPlayerInfo.InitializeLocalPlayer();
    other.Identity.GameVersion = VmGameConfig::RelayGameVersion();
    other.Identity.Properties = relay->LocalPlayerInfo.GetProperties();
    other.Identity.Token = otherToken;
  }

  std::pair<std::string, std::string> LogIn(const char* device) {
    const Models::UserInit& user = ServerModel::Instance()->UserInit;
    Server::Instance()->UserInitialized = false;
    EXPECT_TRUE(Await(Server::Instance()->Init("guest", device, "")).Success);
    return {user.UserId, user.Token};
  }

  /// What the other client hears in answer to a request it sent.
  std::string AnswerTo(bool sent) {
    EXPECT_TRUE(sent);
    other.RoundTrip();
    other.Poll(0);
    const Testing::Lines heard = other.Heard();
    return heard.empty() ? "" : heard.front();
  }

  BackendProcess backend{profile.Path(), true};
  std::string ownId, ownToken, otherId, otherToken;
  Ref<RelayServer> relay;
  Testing::RecordingClient other{"", MakeEnetRoomTransport(backend.RoomsAddress)};
};

TEST_F(RealBackend, LetsInOnlyTheOwnerOfATokenAndStartsTheirQuickMatch) {
  relay->JoinMatch("");
  ASSERT_TRUE(RunUntil(RelayNetwork::InRoom));

  other.Identity.UserId = otherId;
  other.Identity.Token = ownToken;
  EXPECT_EQ(AnswerTo(other.Connect()), "disconnected AuthenticationFailed");
  other.Identity.Token = otherToken;
  EXPECT_EQ(AnswerTo(other.Connect()), "connected");
  EXPECT_THAT(AnswerTo(other.JoinRandomRoom({"CoOp"}, "")), testing::EndsWith(" as 2"));

  EXPECT_TRUE(RunUntil([&] { return relay->IsReadyForGame(); }, 1));
  EXPECT_EQ(relay->RemotePlayerInfo.UserId, otherId);
}

TEST_F(RealBackend, AGuestWithoutACoOpTicketIsTurnedAwayWithCode26) {
  PopupManager::Instance()->Initialize();
  LocaleUtil::LoadLocalLocaleFile();
  ASSERT_TRUE(Await(Server::Instance()->TestAttrCoopTicketCountUpdate(ownToken, 0)).Success);
  const ResponseData match =
      Await(Server::Instance()->MatchCreateV2(otherToken, "coop_friend", ""));
  const std::string matchId = TrimQuotation(match.GetResponseModelData("match_id"));

  other.Identity.UserId = otherId;
  EXPECT_EQ(AnswerTo(other.Connect()), "connected");
  EXPECT_EQ(
      AnswerTo(other.CreateRoom(
          matchId,
          {.IsVisible = false, .Properties = {{MatchRules::GameTypeKey, MatchRules::CoOpGameType}}},
          {"coop_friend"})),
      "created");
  relay->JoinMatch(matchId);
  Do("wait 1");
  EXPECT_FALSE(relay->IsReadyForGame());
  EXPECT_FALSE(RelayNetwork::InRoom());
  EXPECT_THAT(Do("tree").Dump(), testing::HasSubstr("[CODE_26]"));
  // The host was never joined, so it waits on as it did, and hears nothing of the refusal.
  other.RoundTrip();
  other.Poll(0);
  EXPECT_THAT(other.Heard(), testing::IsEmpty());
  EXPECT_EQ(other.CurrentRoom()->Players.size(), 1u);
}

// The room service turns the player away. The session is renewed, by a new sign-in when it ran out
// while the game's clock stood still (the server's moved on by days), and the search goes on with
// it; a second refusal is not the session's, and the player is told, with no restart.
TEST_F(RealBackend, ARefusedRoomLoginRenewsTheSessionAndTheSearchGoesOn) {
  PopupManager::Instance()->Initialize();
  LocaleUtil::LoadLocalLocaleFile();
  Models::UserInit& user = ServerModel::Instance()->UserInit;
  const auto shownTexts = [&] {
    const Json tree = Do("wait 0.5\ntree");
    std::string texts;
    for (const Json& node : tree["nodes"].Items()) texts += node.GetText("text");
    return texts;
  };

  user.UserId = otherId;  // not whose token it is
  relay->JoinMatch("");
  EXPECT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }));
  EXPECT_FALSE(RelayNetwork::InRoom());
  const std::string texts = shownTexts();
  EXPECT_THAT(texts, testing::HasSubstr(LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS")));
  EXPECT_THAT(texts, testing::Not(testing::HasSubstr(LocaleUtil::ToLocale("UNKNOWN_ERROR_RESET"))));
  user.UserId = ownId;
  Do("tap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil([] { return !IsVisible("PopupAlert"); }));

  const std::string lapsed = user.Token;
  const Json days = Json::Object({{"seconds", 3 * 24 * 3600}});
  ASSERT_TRUE(httplib::Client(backend.Url).Post("/test/clock", days.Dump(), "application/json"));
  relay->JoinMatch("");
  EXPECT_TRUE(RunUntil(RelayNetwork::InRoom));
  EXPECT_FALSE(IsVisible("PopupAlert")) << shownTexts();
  EXPECT_NE(user.Token, lapsed);
  EXPECT_EQ(user.UserId, ownId);
  // Before the computer is offered, which this bare game cannot play.
  relay->LeaveRoom(true);
}

// Another device of the account deletes it. This one's session is refused at its next request, and
// its sign-in, made again by the device's id, makes a new account: the player is told, and the game
// starts over, rather than play on silently as a nameless newcomer.
TEST_F(RealBackend, ADeviceWhoseAccountWasDeletedOnAnotherIsToldAndPlaysOnAsNobodyElse) {
  PopupManager::Instance()->Initialize();
  LocaleUtil::LoadLocalLocaleFile();
  httplib::Client http(backend.Url);
  const auto post = [&](const char* path, const Json& body) {
    const httplib::Result result = http.Post(path, body.Dump(), "application/json");
    return result ? Json::Parse(result->body) : Json();
  };
  const Json signIn = post("/user/init/v2", Json::Object({{"platform_name", "guest"},
                                                          {"platform_id", "own device"},
                                                          {"os", "a"},
                                                          {"device_id", "the other device"},
                                                          {"game_version", VmGameConfig::Version()},
                                                          {"timezone_offset", 0}}));
  ASSERT_EQ(signIn["user_init"].GetText("user_id"), ownId);
  const Json unregister = Json::Object({{"platform_name", "guest"},
                                        {"platform_id", "own device"},
                                        {"token", signIn["user_init"].GetText("token")}});
  ASSERT_FALSE(post("/user/unregister", unregister)["error"]);
  // What the device holds of the account, and of another that played here.
  DataSaver::Initialize(otherId);
  ASSERT_TRUE(DataSaver::Save(DataSaverKey::TutorialLevel, 3));
  DataSaver::Initialize(ownId);
  ASSERT_TRUE(DataSaver::Save(DataSaverKey::TutorialLevel, 5));
  ASSERT_TRUE(DataSaver::Save(DataSaverKey::NewTowerIds, "[1,2]"));
  for (const char* agreed :
       {PreferenceKey::TermsPrivacyPolicyAgreements, PreferenceKey::PushNotificationAgreed,
        PreferenceKey::PushNightNotificationAgreed}) {
    Platform::Preferences().SetInt(agreed, 1);
  }
  Platform::Preferences().SetFloat(PreferenceKey::UserSettingSfxOn, 0.5f);

  bool answered = false;
  ServerRequester::Instance()->Request([&](const ResponseData&) { answered = true; },
                                       EServerApi::Account,
                                       {{.ParamName = "token", .Data = ownToken}});
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }));
  const Json tree = Do("wait 0.5\ntree");
  std::string texts;
  for (const Json& node : tree["nodes"].Items()) texts += node.GetText("text");
  EXPECT_THAT(texts,
              testing::HasSubstr(LocaleUtil::ToLocale("SERVER_RESPONSE_ACCOUNT_GONE_RESET")));
  EXPECT_FALSE(answered);
  const Models::UserInit& user = ServerModel::Instance()->UserInit;
  EXPECT_EQ(user.UserId, ownId);
  EXPECT_EQ(user.Token, ownToken);

  // Nothing of the account that went is left to be read as another's, and what the player agreed
  // to is asked again of the account that begins next; the device's own settings stay.
  EXPECT_FALSE(DataSaver::Exists(DataSaverKey::TutorialLevel));
  EXPECT_FALSE(DataSaver::Exists(DataSaverKey::NewTowerIds));
  for (const char* agreed :
       {PreferenceKey::TermsPrivacyPolicyAgreements, PreferenceKey::PushNotificationAgreed,
        PreferenceKey::PushNightNotificationAgreed}) {
    EXPECT_FALSE(Platform::Preferences().HasKey(agreed)) << agreed;
  }
  EXPECT_EQ(Platform::Preferences().GetFloat(PreferenceKey::UserSettingSfxOn), 0.5f);
  DataSaver::Initialize(otherId);
  EXPECT_EQ(DataSaver::Load(DataSaverKey::TutorialLevel, 0), 3);
}

/// What the room service, in its own process, does while the game's link is served, and whether
/// the link is let go.
struct ServiceSilence {
  const char* Name;
  /// How long the service stands still; forever if empty.
  std::optional<double> ServiceStandsSeconds;
  /// How long this side first leaves its link unserved, the service going on meanwhile.
  double LinkUnservedSeconds = 0;
  /// Whether a stranger sprays the game's socket from the service's host, on a port of its own,
  /// from before the service stops to the end.
  bool IsSprayed = false;

  friend void PrintTo(const ServiceSilence& silence, std::ostream* out) { *out << silence.Name; }
};

class RealBackendSilence : public RealBackend,
                           public testing::WithParamInterface<ServiceSilence> {};

// The game's link finds a service that has stopped answering gone once it has heard nothing from
// it for the link's time-out, and keeps one that is slow to answer, or that it was itself slow to
// serve: the network library let it go only at the next resend that found its oldest packet that
// old, spaced twice as far at each try, 5 to 10 s in. A stranger's datagrams on the game's socket
// are no word of the service's: counted as heard, a spray of them put the finding back to the
// library's own time-out, and the game took its own link for one that heard the service.
TEST_P(RealBackendSilence, TheGamesLinkIsLostAtTheTimeOutOfTheServicesSilenceAndOnlyThen) {
  using Clock = std::chrono::steady_clock;
  const ServiceSilence& silence = GetParam();
  other.Identity.UserId = otherId;
  ASSERT_EQ(AnswerTo(other.Connect()), "connected");
  double now = 0;
  // The silence of its own link that the game would weigh the other player's by.
  double longestSilence = 0;
  const auto serve = [&](double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      other.Serve(10);
      longestSilence = std::max(longestSilence, other.LinkSilence().value_or(0));
      other.Poll(now += 0.01);
      if (Testing::Lines heard = other.Heard(); !heard.empty()) return heard;
    }
    return Testing::Lines{};
  };
  // Served long enough for the link to have measured its round trip.
  ASSERT_THAT(serve(1), testing::IsEmpty());
  std::optional<Testing::StrangerSpray> stranger;
  if (silence.IsSprayed) stranger.emplace(30017);
  std::this_thread::sleep_for(std::chrono::duration<double>(silence.LinkUnservedSeconds));
  backend.Freeze();
  const auto stopped = Clock::now();
  const Testing::Lines heard = serve(silence.ServiceStandsSeconds.value_or(15));
  const double lostAfter = std::chrono::duration<double>(Clock::now() - stopped).count();
  backend.Thaw();
  if (stranger) EXPECT_GT(stranger->Sent(), 1000u);
  if (silence.ServiceStandsSeconds) {
    EXPECT_THAT(heard, testing::IsEmpty()) << lostAfter;
    EXPECT_THAT(serve(3), testing::IsEmpty());
    return;
  }
  ASSERT_THAT(heard, testing::ElementsAre("disconnected ConnectionLost"));
  RecordProperty("LostMs", static_cast<int>(lostAfter * 1000));
  EXPECT_GE(longestSilence, RoomLinkTimeoutMs / 1000.0 - 0.6);
  EXPECT_GE(lostAfter, RoomLinkTimeoutMs / 1000.0 - 0.6);
  // It is looked at every 10 ms.
  EXPECT_LE(lostAfter, RoomLinkTimeoutMs / 1000.0 + 0.15);
}

INSTANTIATE_TEST_SUITE_P(
    , RealBackendSilence,
    testing::Values(ServiceSilence{"ThatStopped", std::nullopt},
                    ServiceSilence{"ThatStoodStillFor4s", 4},
                    ServiceSilence{"AfterThisSideStoodStill4s", std::nullopt, 4},
                    ServiceSilence{"ThatStoppedAsAStrangerSprays", std::nullopt, 0, true},
                    ServiceSilence{"ThatStoodStillFor4sAsAStrangerSprays", 4, 0, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Lumaris
