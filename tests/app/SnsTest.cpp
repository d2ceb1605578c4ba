#include <gmock/gmock.h>

#include "game/app/GameManager.h"
#include "game/app/PushMessageManager.h"
#include "game/app/sns/SnsAppleController.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "platform/push/DesktopNotifications.h"
#include "platform/signin/DesktopSignIn.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

using enum Sns::PlatformType;
using testing::HasSubstr;

class SnsTest : public InterceptedTest {
 protected:
  void SetUp() override {
    LaunchIntercepted();
    AwaitHome();
    guestUserId = Me().UserId;
  }

  void Choose(std::string_view button) {
    Do(fmt::format("until NativeDialog\nwait 0.3\ntap NativeDialog/{}", button));
  }

  void SignOut() {
    Sns::Instance()->Logout();
    GameManager::ResetApp();
    Do("until btnGuestLogin\nwait 0.5");
  }

  void ExpectBackAtTheGuest() {
    Do("wait 1");
    EXPECT_EQ(Sns::Instance()->GetPlatformName(), "guest");
    EXPECT_EQ(Sns::GetCachedPlatformType(), NotDefined);
    EXPECT_THAT(GameProbe::Popups(), testing::IsEmpty());
    EXPECT_EQ(Sent("/user/init/v2").size(), 1u);
  }

  std::string guestUserId;
};

TEST_F(SnsTest, ALinkedAccountIsReachedThroughItsProviderFromThenOn) {
  Sns::Instance()->TryToLinkSns(facebook);
  Choose("btnOk");
  AwaitRestart();
  // The lobby that the app starts again into says that the link was made, once the notice that
  // every start opens has been read, and never beside it.
  ASSERT_TRUE(RunUntil([] { return GameProbe::Status() != "Boot"; }));
  const std::string linked = LocaleUtil::ToLocale("POPUP_SETTING_SNS_FB_LINKED");
  const auto toldOfLink = [&] { return TextOf("notification/container/txtContents") == linked; };
  ASSERT_TRUE(RunUntil(
      [] { return GameProbe::Popups() == std::vector<std::string>{"PopupServiceShutDown"}; }));
  EXPECT_FALSE(RunUntil(toldOfLink, 3));
  Do("tap PopupServiceShutDown/btnOk");
  EXPECT_TRUE(RunUntil(toldOfLink, 5));
  AwaitHome();
  EXPECT_EQ(Sent("/user/init/v2").back().GetText("platform_name"), "facebook");
  EXPECT_EQ(Me().UserId, guestUserId);

  SignOut();
  Do("tap btnFacebookLogin");
  Choose("btnCancel");
  Do("until btnGuestLogin\nwait 0.6");
  EXPECT_EQ(TextOf("txtContents"), LocaleUtil::ToLocale("SNS_ERROR_LOGIN_CANCELED"));
  Do("tap btnFacebookLogin");
  Choose("btnOk");
  AwaitHome();
  EXPECT_EQ(Me().UserId, guestUserId);
  EXPECT_EQ(Sns::GetCachedPlatformType(), facebook);
}

TEST_F(SnsTest, ALapsedAppleSessionIsRenewedAtEachStepOfALink) {
  Testing::AllowError("[ServerRequester]");
  Script("/link/check", {Refused(Backend::Refusals::AppleSessionOver)});
  Script("/link/platform", {Refused(Backend::Refusals::AppleSessionOver)});
  Sns::Instance()->TryToLinkSns(apple);
  Choose("btnOk");
  DismissAlert();
  DismissAlert();
  AwaitRestart();
  AwaitHome();
  EXPECT_EQ(Sent("/apple/auth").size(), 3u);
  EXPECT_EQ(Sns::Instance()->GetPlatformType(), apple);
  EXPECT_EQ(Me().UserId, guestUserId);
}

TEST_F(SnsTest, EveryLinkThatIsNotMadeEndsAtTheGuest) {
  Testing::AllowError("[ServerRequester]");
  Sns::Instance()->TryToLinkSns(apple);
  Choose("btnFail");
  ExpectBackAtTheGuest();

  Script("/link/check", {Ok("{}"), Ok(R"({"success":false})")});
  for (const char* step : {"[API_SNS_CHECK]", "[API_SNS_LINK]"}) {
    Sns::Instance()->TryToLinkSns(facebook);
    Do("wait 0.3");
    if (IsVisible("NativeDialog")) Choose("btnOk");
    ExpectBackAtTheGuest();
    EXPECT_THAT(TextOf("container/txtContents"), HasSubstr(LocaleUtil::ToLocale(step)));
  }

  Script("/link/platform", {Ok(R"({"success":false})")});
  Sns::Instance()->TryToLinkSns(facebook);
  DismissAlert();
  ExpectBackAtTheGuest();

  // The choice between two accounts, whether it fails to open or is closed.
  Script("/link/check", {Ok(R"({"success":false,"guest":{},"facebook":{}})")});
  Sns::Instance()->TryToLinkSns(facebook);
  Do("wait 1");
  PopupManager::Instance()->CloseAllPopup();
  ExpectBackAtTheGuest();
}

// The identity has an account of its own. Kept, the guest gives way and goes with its link, and
// what the device held of it goes too; the guest kept, it keeps what it had.
TEST_F(SnsTest, AGuestThatGivesWayToTheIdentitysAccountLeavesNothingOnTheDevice) {
  for (const auto& [button, isGuestKept] : {std::pair("btnTarget2", true), {"btnTarget1", false}}) {
    SCOPED_TRACE(button);
    ASSERT_EQ(Me().UserId, guestUserId);
    ASSERT_TRUE(DataSaver::Save(DataSaverKey::NewTowerIds, "[3]"));
    const std::filesystem::path entry = DataSaver::EntryPath(DataSaverKey::NewTowerIds);
    Script("/link/check", {Ok(R"({"success":false,"guest":{},"facebook":{}})")});
    Script("/link/platform", {Ok(R"({"success":true})")});
    Sns::Instance()->TryToLinkSns(facebook);
    Choose("btnOk");
    Do(fmt::format("until PopupSnsLinkTarget\nwait 0.5\ntap PopupSnsLinkTarget/{}", button));
    AwaitRestart();
    EXPECT_EQ(std::filesystem::exists(entry), isGuestKept);
    // The link was only told, so the identity begins an account of its own: back to the guest.
    ASSERT_TRUE(RunUntil([] { return GameProbe::Status() != "Boot"; }));
    SignOut();
    Do("tap btnGuestLogin");
    AwaitHome();
  }
}

// The link's own popup, its Facebook pressed as it closes, by the player or a sweep: no sign-in and
// no link. Before, the identity was signed in to and the guest linked to it after the player had
// closed the popup.
TEST_F(SnsTest, APlatformPressedAsTheLinkPopupClosesIsNotLinked) {
  for (const EPopupClose close : EveryPopupClose) {
    for (const int frames : {0, 3}) {
      SCOPED_TRACE(
          fmt::format("close {}, pressed {} frames into it", static_cast<int>(close), frames));
      PopupManager::Instance()->ShowPopupSnsLink();
      Do("until PopupSnsLink\nwait 0.5");
      ASSERT_TRUE(PressAsItCloses(close, "PopupSnsLink/btnClose", TapAt("PopupSnsLink/btnFaceBook"),
                                  frames));
      Do("wait 2");
      EXPECT_FALSE(IsVisible("NativeDialog"));
      EXPECT_THAT(Sent("/link/check"), testing::IsEmpty());
      EXPECT_THAT(Sent("/link/platform"), testing::IsEmpty());
      ExpectBackAtTheGuest();
    }
  }
}

// The choice between two accounts, pressed as it closes: the player's close (its button, the back
// key, a tap beside it) and a sweep, the press as the close is set going and three frames into it.
// It links nothing. Before, the account chosen was linked, and the guest could give way to the
// identity's account after the player had closed the question.
TEST_F(SnsTest, AnAccountChosenAsTheChoiceClosesIsNotLinked) {
  for (const EPopupClose close : EveryPopupClose) {
    for (const int frames : {0, 3}) {
      for (const char* button : {"btnTarget1", "btnTarget2"}) {
        SCOPED_TRACE(fmt::format("close {}, {} pressed {} frames into it", static_cast<int>(close),
                                 button, frames));
        Script("/link/check", {Ok(R"({"success":false,"guest":{},"facebook":{}})")});
        Sns::Instance()->TryToLinkSns(facebook);
        // The sign-in asks only until it has been answered.
        Do("wait 0.3");
        if (IsVisible("NativeDialog")) Choose("btnOk");
        Do("until PopupSnsLinkTarget\nwait 0.5");
        ASSERT_TRUE(PressAsItCloses(close, "PopupSnsLinkTarget/btnClose",
                                    TapAt(fmt::format("PopupSnsLinkTarget/{}", button)), frames));
        Do("wait 2");
        EXPECT_THAT(Sent("/link/platform"), testing::IsEmpty());
        ExpectBackAtTheGuest();
      }
    }
  }
}

/// The toast's text as the player sees it: where it stands, and where its lines are drawn.
struct Toast {
  std::string text;
  Rect rect, ink;
};

class KoreanSnsTest : public SnsTest {
 protected:
  void SetUp() override {
    options.Launch.Language = "Korean";
    SnsTest::SetUp();
  }

  Toast Shown() {
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (!node.GetText("path").ends_with("notification/container/txtContents")) continue;
      const auto rectOf = [&](const char* key) {
        const Json& at = node[key];
        return Rect{at[0].AsFloat(), at[1].AsFloat(), at[2].AsFloat(), at[3].AsFloat()};
      };
      return {node.GetText("text"), rectOf("rect"), rectOf("ink")};
    }
    return {};
  }
};

bool Within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Max().x <= outer.Max().x &&
         inner.Max().y <= outer.Max().y;
}

// A sign-in that fails while linking is told in the player's own words, the platform's as well as
// the game's, and the toast that tells it holds every line at its size, whole on the screen.
TEST_F(KoreanSnsTest, AFailedSignInIsToldInThePlayersWordsWholeOnTheScreen) {
  const Rect screen{0, 0, 720, 1280};
  Sns::Instance()->TryToLinkSns(facebook);
  Choose("btnFail");
  Do("wait 0.7");
  const Toast failed = Shown();
  EXPECT_EQ(failed.text, LocaleUtil::ToLocale("SNS_ERROR_AUTH_ERROR") + "\n[FB] " +
                             LocaleUtil::ToLocale("STAND_IN_SIGN_IN_FAILED"));
  EXPECT_NE(LocaleUtil::ToLocale("STAND_IN_SIGN_IN_FAILED"), "STAND_IN_SIGN_IN_FAILED");
  EXPECT_TRUE(Within(failed.ink, screen));
  ExpectBackAtTheGuest();

  Do("wait 3");
  PopupManager::Instance()->ShowNotification("1", 2);
  Do("wait 0.7");
  const Toast line = Shown();
  PopupManager::Instance()->ShowNotification("1\n2\n3\n4", 2);
  Do("wait 0.7");
  const Toast lines = Shown();
  EXPECT_TRUE(Within(lines.ink, lines.rect) && Within(lines.rect, screen));
  EXPECT_NEAR(lines.ink.height, 4 * line.ink.height, 2) << "every line at its size";
}

TEST_F(SnsTest, ATransferredAppleIdSignsInAfresh) {
  struct Transferring : DesktopAppleSignIn {
    void GetCredentialState(std::string, std::function<void(ECredentialState)> done,
                            ErrorCallback) override {
      done(ECredentialState::Transferred);
    }
  };
  Platform::Install<AppleSignInService>(std::make_shared<Transferring>());
  Sns::CacheUserId(apple, "before");
  Sns::SetAppleSessionId("stale");

  const Task<std::string> login = Sns::Instance()->Login(apple);
  Choose("btnOk");
  EXPECT_EQ(Await(login), "");
  EXPECT_NE(Sns::Instance()->GetPlatformId(), "before");
  EXPECT_NE(Sns::Instance()->GetPlatformToken(), "stale");
}

TEST_F(SnsTest, AProviderWithoutAControllerFailsCleanly) {
  EXPECT_EQ(Await(Sns::Instance()->Login(kakao)), "[SNS] InitializeError");
  Testing::ExpectError("[SNS] not initialized");
  Sns::Instance()->Logout();
  EXPECT_FALSE(Sns::HasLogout);
}

TEST_F(SnsTest, UnregisteringForgetsTheDeviceAndNeverLogsTheGuestId) {
  std::string log;
  const Log::Listener listener([&](ELogLevel, std::string_view line) { log += line; });
  GameManager::Instance()->Unregister();
  Do("until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree");
  Do("until btnGuestLogin\nwait 0.5\ntap btnGuestLogin");
  AwaitHome();
  EXPECT_EQ(Sent("/statik").size(), 2u);
  EXPECT_THAT(log, HasSubstr("CacheUserId - guest"));
  EXPECT_THAT(log, testing::Not(HasSubstr(Sns::GetGuestUniqueId())));
}

// The account is gone from the server by then, so nothing may hold the device on it.
TEST_F(SnsTest, UnregisteringGoesOnWhenThePushServiceNeverAnswersTheTokensDeletion) {
  struct SilentPush : DesktopPush {
    void DeleteToken(std::function<void()>) override {}
  };
  Platform::Install<PushService>(std::make_shared<SilentPush>());
  GameManager::Instance()->Unregister();
  Do(Format("until PopupTermsPrivacy {0}", PushMessageManager::TokenDeletionWaitSeconds + 10));
}

}  // namespace
}  // namespace Lumaris
