#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/config/NetworkConfig.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/popups/PopupManager.h"
#include "support/FakeHttp.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

class NetworkTest : public GameTest {
 protected:
  void SetUp() override {
    options.Launch.Language = "Thai";
    Open();
    http = &Testing::FakeHttp::Install();
  }
  void TearDown() override { *NetworkConfig::Instance() = {}; }

  Testing::FakeHttp* http = nullptr;
};

TEST_F(NetworkTest, AProbeSlowerThanItsIntervalStillConnects) {
  http->DelaySeconds = 1.3;
  NetworkHelper::Initialize();
  NetworkHelper::Initialize();
  EXPECT_FALSE(NetworkHelper::IsInternetAvailable());
  EXPECT_TRUE(RunUntil(NetworkHelper::IsInternetAvailable, 1.4));
  ASSERT_EQ(http->Requests.size(), 1u);
  EXPECT_TRUE(http->Requests[0].Url.ends_with("/ping"));
}

// Until then the game waits on the network, and so a driven game lets real time pass.
TEST_F(NetworkTest, AProbeIsAwaitedOnlyWhileAFlowWaitsForIt) {
  http->DelaySeconds = 0.5;
  NetworkHelper::Initialize();
  EXPECT_FALSE(NetworkHelper::IsProbeAwaited());
  const Task<> wait = NetworkHelper::WaitForInternetAvailable(false, false);
  EXPECT_TRUE(NetworkHelper::IsProbeAwaited());
  Await(wait, 1);
  EXPECT_FALSE(NetworkHelper::IsProbeAwaited());
  // Probes go on, but nobody waits for them any more.
  Do("wait 0.7");
  EXPECT_FALSE(NetworkHelper::IsProbeAwaited());
}

// While the game holds the network for lost, what the player may do next hangs on the probe that is
// out, as on a real device: a driven game lets real time pass for it too, and not once it is back.
TEST_F(NetworkTest, AProbeIsAwaitedWhileTheNetworkIsHeldForLost) {
  int status = 302;
  http->Answer = [&](const HttpRequest&) { return HttpResponse::Answer(status, ""); };
  http->DelaySeconds = 0.2;
  NetworkHelper::Initialize();
  // The first probe is out, with nothing known yet; then none is out.
  EXPECT_FALSE(NetworkHelper::IsProbeAwaited());
  Do("wait 0.35");
  ASSERT_FALSE(NetworkHelper::IsInternetAvailable());
  EXPECT_FALSE(NetworkHelper::IsProbeAwaited());
  // The next probes are out, the first of which still answers as before.
  Do("wait 0.25");
  EXPECT_TRUE(NetworkHelper::IsProbeAwaited());
  status = 204;
  Do("wait 0.5");
  EXPECT_TRUE(NetworkHelper::IsProbeAwaited());
  Do("wait 0.5");
  ASSERT_TRUE(NetworkHelper::IsInternetAvailable());
  EXPECT_FALSE(NetworkHelper::IsProbeAwaited());
}

// The popup comes back while the network stays lost, and goes by itself as it returns: an alert
// that the network is gone never stands over one that works.
TEST_F(NetworkTest, AFlowWaitsBehindThePopupUntilTheNetworkIsBackWhichClosesIt) {
  Await(PopupManager::Instance()->Initialize());
  std::vector<bool> changes;
  NetworkHelper::OnOnlineStatusChange.Subscribe(&Owner::Run(),
                                                [&](bool on) { changes.push_back(on); });
  int status = 302;
  http->Answer = [&](const HttpRequest&) { return HttpResponse::Answer(status, ""); };
  NetworkHelper::Initialize();

  const Task<> wait = NetworkHelper::WaitForInternetAvailable(true, false);
  Do("until PopupAlert\nwait 1\ntap PopupAlert/btnOk\nwait 2\nuntil PopupAlert\nwait 2");
  EXPECT_TRUE(wait.IsRunning());
  status = 204;
  Await(wait, 2);
  EXPECT_FALSE(wait.IsRunning());
  Do("wait 1");
  EXPECT_EQ(TextOf("PopupAlert/body/panel/txtContents"), "");
  EXPECT_EQ(changes, (std::vector{false, true}));
  NetworkHelper::OnOnlineStatusChange.Clear();
}

// Another alert that the network was gone may hold the flow's own: the word that the network is
// back waits for the player to answer it, and a later loss outdates the word.
TEST_F(NetworkTest, TheWordThatTheNetworkIsBackWaitsBehindAnAlertThatItWasGone) {
  Await(PopupManager::Instance()->Initialize());
  int status = 302;
  http->Answer = [&](const HttpRequest&) { return HttpResponse::Answer(status, ""); };
  NetworkHelper::Initialize();
  const auto toast = [this] { return TextOf("notification/container/txtContents"); };
  const std::string back = LocaleUtil::ToLocale("NETWORK_STATUS_RECONNECTED");
  const auto isBackTold = [&](double seconds) {
    return RunUntil([&] { return toast() == back; }, seconds);
  };

  for (const bool isLostAgain : {false, true}) {
    SCOPED_TRACE(isLostAgain);
    Do("wait 1");
    PopupManager::Instance()->ShowAlertOneButton("",
                                                 LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"));
    const Task<> wait = NetworkHelper::WaitForInternetAvailable(true, false);
    Do("wait 2");
    status = 204;
    Await(wait, 2);
    EXPECT_FALSE(wait.IsRunning());
    EXPECT_FALSE(isBackTold(3));
    if (isLostAgain) {
      status = 302;
      Do("wait 2");
    }
    Do("tap PopupAlert/btnOk");
    EXPECT_EQ(isBackTold(1.5), !isLostAgain);
    status = 204;
    Do("wait 3");
  }
}

TEST_F(NetworkTest, TheCountryIsLookedUpOnceAndOnlyByARealAddress) {
  VelmoraUtils::Initialize();
  Do("wait 0.2");
  EXPECT_EQ(VelmoraUtils::CountryCode, "TH");
  EXPECT_TRUE(http->Requests.empty());

  *NetworkConfig::Instance() = {{}, "", "http://echo", "http://geo"};
  std::string echo = "../admin?x=1", geo = "<html>";
  http->Answer = [&](const HttpRequest& request) {
    return HttpResponse::Answer(200, request.Url == "http://echo" ? echo : geo);
  };
  Testing::ExpectError("is not JSON");
  VelmoraUtils::Initialize();
  Do("wait 0.2");
  EXPECT_EQ(http->Requests.back().Url, "http://geo/json/");
  EXPECT_FALSE(Platform::Preferences().HasKey(PreferenceKey::LocationByIpAddress));

  echo = " 203.0.113.9\n";
  geo = R"({"country_code": "KR"})";
  VelmoraUtils::Initialize();
  Do("wait 0.2");
  EXPECT_EQ(http->Requests.back().Url, "http://geo/json/203.0.113.9");

  http->Requests.clear();
  VelmoraUtils::Initialize();
  EXPECT_EQ(VelmoraUtils::GetCountryLocaleKey(), "Korean");
  EXPECT_TRUE(http->Requests.empty());
}

}  // namespace
}  // namespace Lumaris
