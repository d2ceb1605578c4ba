#include <gmock/gmock.h>

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameLoader.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/app/sns/Sns.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/app/VelmoraAppManager.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "platform/Platform.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// The popups that come home, in the order in which each came to the top, and the most that stood
/// at once, after a start that settles the match the last one dropped; the player answers each.
struct PopupsAtHome {
  size_t Most = 0;
  std::vector<std::string> Seen;
};

constexpr const char* LostMatchRecorded =
    R"({"match":{"histories":[{"match_id":"lost-match","match_type":"pvp",)"
    R"("match_result":"lose","trophy_gain":0}]}})";

class BootTest : public InterceptedTest {
 protected:
  BootTest() {
    GameLoader::Progressed.Subscribe(&_listener, [this](int value) { progress.push_back(value); });
  }

  /// Starts a known player whose last match dropped and cannot be rejoined, with `claim` as the
  /// answer to its claim, and answers what comes home until nothing stands.
  PopupsAtHome StartWithADroppedMatch(HttpResponse claim) {
    Testing::AllowError("[RelayServer]");
    Open();
    Enrol();
    const Json login = LogInAsGuest();
    Json(login["user_init"]["match"]).Set("unclaimed", "lost-match");
    Script("/user/init/v2", {Ok(login.Dump())});
    Script("/match/claim/dc", {std::move(claim)});
    Intercept();
    client->Launch();
    EXPECT_TRUE(RunUntil([] { return GameProbe::Status() != "Boot"; }));
    PopupsAtHome home;
    const auto watch = [&](double seconds) {
      RunUntil(
          [&] {
            const std::vector<std::string> popups = GameProbe::Popups();
            home.Most = std::max(home.Most, popups.size());
            if (!popups.empty() && (home.Seen.empty() || home.Seen.back() != popups.back())) {
              home.Seen.push_back(popups.back());
            }
            return false;
          },
          seconds);
    };
    watch(5);
    for (int presses = 0; !GameProbe::Popups().empty() && presses < 10; ++presses) {
      Do("back");
      watch(3);
    }
    return home;
  }

  static int CountRoots(std::string_view name) {
    return std::ranges::count_if(Scene::Roots(), [&](auto root) { return root->Name() == name; });
  }

  static std::string LastPlayedVersion() {
    return Platform::Preferences().GetString(PreferenceKey::LastPlayedGameVersion);
  }

  std::vector<int> progress;

 private:
  Owner _listener;
};

TEST_F(BootTest, ANewcomerAcceptsTheTermsOnceAndDownloadsTheSheetsOnce) {
  LaunchIntercepted(false);
  Do("until PopupTermsPrivacy\nwait 0.5\nback\ntap 360 20\ntap tglTerms\ntap btnAgree\nwait 1");
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupTermsPrivacy"));
  PopupManager::Instance()->CloseAllPopup();
  Do("wait 1\nuntil PopupTermsPrivacy 1");
  EXPECT_TRUE(Sent("/user/init/v2").empty());

  Do("tap tglAgreeAll\ntap btnAgree");
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
  EXPECT_THAT(progress, ElementsAre(10, 20, 25, 30, 35, 40, 45, 50, 60, 70, 75, 80, 85));
  EXPECT_FALSE(IsVisible("GameLoader"));
  EXPECT_EQ(Sent("/statik").size(), 1u);
  const std::string userId = Me().UserId;

  LaunchIntercepted(false);
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
  EXPECT_EQ(Me().UserId, userId);
  EXPECT_EQ(Sent("/statik").size() + Sent("/statik/get").size(), 0u);
}

// A profile on a disk that takes no more, with the game server elsewhere: the device may not
// remember the account, which the player is told once, whether it is found at the boot or in play.
TEST_F(BootTest, AProfileThatCanTakeNoMoreIsToldOnceAtTheBootOrInPlay) {
  const std::string told =
      "This device's storage is full. What you play is kept on the server, but until there is "
      "room this device may not remember your account or settings.";
  const auto fail = [](std::errc error) { Platform::NoteFailedWrite(std::make_error_code(error)); };
  LaunchIntercepted(false);
  fail(std::errc::permission_denied);
  fail(std::errc::no_space_on_device);
  Do("until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree\nuntil PopupAlert\nwait "
     "0.5");
  EXPECT_EQ(TextOf("PopupAlert/body/panel/txtContents"), told);
  Do("tap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
  fail(std::errc::no_space_on_device);
  Do("wait 1");
  EXPECT_NE(TextOf("PopupAlert/body/panel/txtContents"), told) << "told twice";

  Open();
  LaunchIntercepted();
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
  PopupManager::Instance()->CloseAllPopup();
  Do("wait 1");
  fail(std::errc::no_space_on_device);
  Do("until PopupAlert\nwait 0.5");
  EXPECT_EQ(TextOf("PopupAlert/body/panel/txtContents"), told);
}

// Another device of the account deleted it while this one was closed: its next boot signs in by
// the same guest id, which the server makes a new account of. The player is told, once.
TEST_F(BootTest, AnAccountDeletedOnAnotherDeviceIsToldAtTheNextBootAndANewOneBegins) {
  LaunchIntercepted();
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
  const std::string deleted = Me().UserId;
  const Json otherDevice = LogInAsGuest()["user_init"];
  Post("/user/unregister", Json::Object({{"platform_name", "guest"},
                                         {"platform_id", Sns::GetGuestUniqueId()},
                                         {"token", otherDevice.GetText("token")}}));
  // Another player's, so that the store still holds an account of those played here.
  Post("/user/init/v2", Json::Object({{"platform_name", "guest"},
                                      {"platform_id", "a friend"},
                                      {"os", "a"},
                                      {"device_id", "a friend's"},
                                      {"game_version", "1.0.0"}}));

  const std::string told = LocaleUtil::ToLocale("PROFILE_ACCOUNT_GONE");
  LaunchIntercepted(false);
  Do("until PopupAlert\nwait 0.5");
  EXPECT_EQ(TextOf("PopupAlert/body/panel/txtContents"), told);
  // Told before anything of the new account is shown, and what the device held of the old one
  // is gone with it.
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupAlert"));
  DataSaver::Initialize(deleted);
  EXPECT_FALSE(DataSaver::Exists(DataSaverKey::TutorialLevel));
  // The new account asks for the player's agreement again, from the terms on, before it plays.
  Do("tap PopupAlert/btnOk\nuntil PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() != "Boot"; }));
  EXPECT_NE(Me().UserId, deleted);
  Do("wait 2");
  const std::vector<Json> agreed = Sent("/account/info/update");
  ASSERT_FALSE(agreed.empty());
  EXPECT_EQ(agreed.back().GetText("token"), Me().Token);
  EXPECT_TRUE(agreed.back().GetBool("agree_tos"));

  LaunchIntercepted(false);
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() != "Boot"; }));
  Do("wait 1");
  EXPECT_FALSE(IsVisible("PopupAlert") && TextOf("PopupAlert/body/panel/txtContents") == told);
}

// The identity that played here was linked on another device to an account that it already had,
// which took the place of this one's: the sign-in leads there, and the player is told and starts
// over rather than find that account's lobby in place of theirs without a word.
TEST_F(BootTest, AnIdentityThatLeadsToAnotherAccountAtTheNextBootIsToldAndTheLastForgotten) {
  LaunchIntercepted();
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
  const std::string played = Me().UserId;
  const Json taken = Post("/user/init/v2", Json::Object({{"platform_name", "guest"},
                                                         {"platform_id", "its new home"},
                                                         {"os", "a"},
                                                         {"device_id", "the other device"},
                                                         {"game_version", "1.0.0"}}));
  ASSERT_NE(taken["user_init"].GetText("user_id"), played);
  Json(taken["user_init"]).Set("new", false);

  LaunchIntercepted(false);
  Script("/user/init/v2", {Ok(taken.Dump())});
  Do("until PopupAlert\nwait 0.5");
  EXPECT_EQ(TextOf("PopupAlert/body/panel/txtContents"),
            LocaleUtil::ToLocale("SERVER_RESPONSE_ACCOUNT_GONE_RESET"));
  EXPECT_THAT(GameProbe::Popups(), ElementsAre("PopupAlert"));
  DataSaver::Initialize(played);
  EXPECT_FALSE(DataSaver::Exists(DataSaverKey::TutorialLevel));
  Do("tap PopupAlert/btnOk\nuntil PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() != "Boot"; }));
}

TEST_F(BootTest, ANewcomersFirstRunMissesNoEntryOfItsStoreAloud) {
  std::vector<std::string> warnings;
  const Log::Listener listener([&](ELogLevel level, std::string_view text) {
    if (level == ELogLevel::Warning) warnings.emplace_back(text);
  });
  LaunchIntercepted(false);
  Do("until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() == "Lobby"; }));
  Do("wait 2");

  EXPECT_THAT(warnings, testing::Each(testing::Not(HasSubstr("does not exists"))));
}

TEST_F(BootTest, ANewVersionForcesTheDownloadUntilOneSucceeds) {
  Testing::AllowError("[ServerRequester]");
  ReachHome();
  Platform::Preferences().SetString(PreferenceKey::LastPlayedGameVersion, "0.9.0");

  LaunchIntercepted();
  Script("/statik", {Refused()});
  DismissAlert();
  AwaitHome();
  EXPECT_EQ(LastPlayedVersion(), "0.9.0");

  LaunchIntercepted();
  AwaitHome();
  EXPECT_EQ(Sent("/statik").size(), 1u);
  EXPECT_EQ(LastPlayedVersion(), VmGameConfig::Version());
}

TEST_F(BootTest, WithoutAnySheetsTheBootStartsOver) {
  Testing::AllowError("[ServerRequester]");
  LaunchIntercepted();
  Script("/statik", {Refused()});
  DismissAlert();
  EXPECT_EQ(progress.back(), 35);
  DismissAlert();
  AwaitHome();
}

TEST_F(BootTest, MaintenanceHoldsTheBootUntilARestartFindsItOver) {
  const int64_t hour = 3'600'000;
  const auto until = [&](int64_t end) {
    return Ok(Json::Object({{"status", false}, {"start", 1}, {"end", end}}).Dump());
  };
  Script("/maintenance", {until(*options.NowMs + hour), until(*options.NowMs - hour), Ok("{}")});
  LaunchIntercepted();

  Do("until PopupMaintenance\nwait 0.5\nback\ntap 360 20\nwait 0.5");
  EXPECT_THAT(TextOf("txtContents"), HasSubstr("/2026 "));
  Do("tap btnReset\nwait 2");
  EXPECT_EQ(TextOf("txtContents"), LocaleUtil::ToLocale("APP_MAINTENANCE_INFO"));
  EXPECT_EQ(CountRoots("GameLoader"), 1);
  EXPECT_TRUE(progress.empty());
  Do("tap btnReset");
  AwaitHome();
}

TEST_F(BootTest, AFailedMaintenanceCheckOffersAnotherTryThatReallyTriesAgain) {
  const std::pair<HttpResponse, const char*> cases[] = {
      {HttpResponse::Failure(HttpError::CannotConnect), HttpError::CannotConnect},
      {HttpResponse::Failure(HttpError::Timeout), HttpError::Timeout},
      {Ok("<html>Please log in to this network</html>"), "SERVER_RESPONSE_PARSE_ERROR"},
  };
  for (const auto& [answer, reason] : cases) {
    // The server stays broken through the first retry.
    Script("/maintenance", {answer, answer});
    LaunchIntercepted();
    Do("until PopupAlert\nwait 0.5");
    EXPECT_THAT(TextOf("txtContents"), HasSubstr(LocaleUtil::ToLocale(reason)));
    EXPECT_EQ(TextOf("btnCancel/txtCancel"), LocaleUtil::ToLocale("POPUP_BTN_QUIT"));
    Do("tap PopupAlert/btnOk\nwait 1\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
    AwaitHome();
  }
}

TEST_F(BootTest, AFailedMaintenanceCheckLetsThePlayerQuit) {
  Script("/maintenance", {HttpResponse::Answer(500, "")});
  LaunchIntercepted();
  Do("until PopupAlert\nwait 0.5\ntap PopupAlert/btnCancel\nwait 0.5");
  EXPECT_TRUE(Engine::Current().HasQuit());
  EXPECT_TRUE(progress.empty());
}

TEST_F(BootTest, ATooOldBuildStopsAtTheUpdateDialog) {
  const ScopeGuard restore(
      [saved = *VmGameConfig::Instance()] { *VmGameConfig::Instance() = saved; });
  VmGameConfig::Instance()->devGameVersion = VmGameConfig::Instance()->serviceGameVersion = "0.9.9";
  LaunchIntercepted();
  Do("until NativeDialog\nwait 0.5\ntap NativeDialog/btnOk\nwait 2");
  EXPECT_EQ(TextOf("txtLog"), "40%");
}

TEST_F(BootTest, ARefusedLoginSaysWhyAndOffersTheButtons) {
  Testing::ExpectError("Fail to UserInit");
  Testing::AllowError("[ServerRequester]");
  LaunchIntercepted();
  Script("/user/init/v2",
         {Refused(Backend::Refusals::TooManyAccounts), Refused(Backend::Refusals::BadSignIn)});
  for (const char* words :
       {"No more new accounts can be made from here for now.", "The sign-in was refused."}) {
    Do("until PopupAlert");
    EXPECT_THAT(Do("tree").Dump(), HasSubstr(words));
    DismissAlert();
    DismissAlert();
    Do("until btnGuestLogin\ntap btnGuestLogin");
  }
  AwaitHome();
  EXPECT_EQ(Sns::GetCachedPlatformType(), Sns::PlatformType::guest);
}

TEST_F(BootTest, AMatchThatCannotBeRejoinedIsSettled) {
  // The backend answers with the match as it settled it.
  const PopupsAtHome home = StartWithADroppedMatch(Ok(LostMatchRecorded));
  // The settled match's alert and the start's notice come home one after the other.
  EXPECT_EQ(home.Most, 1u) << Join(home.Seen, ", ");
  EXPECT_THAT(home.Seen, ElementsAre("PopupAlert", "PopupServiceShutDown"));
  EXPECT_THAT(std::vector(progress.end() - 3, progress.end()), ElementsAre(85, 90, 95));
  EXPECT_EQ(Sent("/match/claim/dc").size(), 1u);
}

// A claim answered before the match was settled is told once the history records it, which may be
// after the start's notice opened: the alert then waits for the notice rather than standing on it.
TEST_F(BootTest, AMatchSettledAfterItsClaimWasAnsweredIsToldOnceTheStartsNoticeCloses) {
  Script("/match/histories", {Ok(LostMatchRecorded)});
  const PopupsAtHome home = StartWithADroppedMatch(Ok(R"({"match":{"histories":[]}})"));
  EXPECT_EQ(home.Most, 1u) << Join(home.Seen, ", ");
  EXPECT_THAT(home.Seen, ElementsAre("PopupServiceShutDown", "PopupAlert"));
  EXPECT_EQ(Sent("/match/claim/dc").size(), 1u);
  EXPECT_EQ(Sent("/match/histories").size(), 1u);
}

// The backend settles a returner's match only once the other player can no longer come back to
// its room, which closes minutes after the other went: the alert tells what it came to, and the
// trophies that it took, however long the history took to hold it. It once gave up after a minute
// and told only that the match had ended.
TEST_F(BootTest, AMatchSettledMinutesAfterItsClaimIsToldWithWhatItCameTo) {
  std::vector<HttpResponse> histories(6, Ok(R"({"match":{"histories":[]}})"));
  histories.push_back(Ok(R"({"match":{"histories":[{"match_id":"lost-match","match_type":"pvp",)"
                         R"("match_result":"lose","trophy_gain":-5}]}})"));
  Script("/match/histories", std::move(histories));
  StartWithADroppedMatch(Ok(R"({"match":{"histories":[]}})"));
  ASSERT_TRUE(RunUntil([] { return !GameProbe::Popups().empty(); }, 300));
  EXPECT_EQ(TextOf("/PopupAlert/body/panel/txtContents"),
            "The match has already ended.\nDefeat  -5");
  EXPECT_EQ(Sent("/match/histories").size(), 7u);
}

TEST_F(BootTest, ResetsDoNotOverlapAndLeaveNothingBehind) {
  LaunchIntercepted();
  AwaitHome();
  const Ref<Node> stray = Node::Create("board");
  Match3::Initialized = Match3Config::AiPlay = true;
  // An alert that opens another as it closes must not hold the reset up.
  PopupManager::Instance()->ShowAlert("UNKNOWN_ERROR", [] { GameManager::AlertAndResetApp(""); });
  Do("wait 0.5");

  GameManager::ResetApp();
  GameManager::ResetApp();
  AwaitRestart();
  GameManager::ResetApp();
  EXPECT_FALSE(stray || Match3::Initialized || Match3Config::AiPlay);
  EXPECT_TRUE(GameLoader::GameLoaded);
  AwaitHome();
  EXPECT_EQ(CountRoots("[VELMORA]"), 1);
  EXPECT_EQ(Sent("/user/init/v2").size(), 2u);
}

TEST_F(BootTest, TheLoadingViewFollowsItsSteps) {
  ReachHome();
  const Ref<LoadingView> view = LoadingView::Instance();
  const auto fillWidth = [&] {
    return RectOf(view->GetNode()->FindDescendant("imgSlider"))->Width();
  };
  // The home tab's tower slots have gauge texts of that name too.
  const std::string gauge = view->GetNode()->FindDescendant("txtGauge")->Path();
  Await(view->Show());
  view->UpdateStep(LoadingView::ELoadingStep::LoadUtilities);
  view->UpdateStep(LoadingView::ELoadingStep::WaitForOpponentLoad);
  Do("wait 0.4");
  EXPECT_NEAR(fillWidth(), 280, 0.01);
  EXPECT_EQ(TextOf(gauge), LocaleUtil::ToLocale("NETWORK_STATUS_WAITING"));

  view->Hide();
  Await(view->Show());
  EXPECT_EQ(fillWidth(), 0);
  EXPECT_EQ(TextOf(gauge), "0%");
}

}  // namespace
}  // namespace Lumaris
