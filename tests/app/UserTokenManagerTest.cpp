#include "game/app/UserTokenManager.h"

#include "base/Bytes.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/time/TimeManager.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

/// Logged in without a boot, so that minutes pass quickly.
class UserTokenManagerTest : public InterceptedTest {
 protected:
  void SetUp() override {
    Open();
    Intercept();
    NetworkHelper::Initialize();
    Await(PopupManager::Instance()->Initialize());
    Await(Server::Instance()->Init("guest", "somebody", ""));
    TimeManager::Instance()->Initialize();
    tokens = UserTokenManager::Instance();
  }

  static std::string TokenWith(std::string_view payload) {
    return "head." + ToBase64Url(AsBytes(payload)) + ".signature";
  }

  void ExpireIn(int seconds) {
    const int64_t expiry = TimeManager::Instance()->ServerTime().UnixSeconds() + seconds;
    tokens->UpdateToken(TokenWith(Json::Object({{"exp", expiry}}).Dump()), EServerApi::UserRefresh);
  }

  Ref<UserTokenManager> tokens;
};

TEST_F(UserTokenManagerTest, ATokenThatDoesNotDecodeLeavesTheExpiryAlone) {
  ExpireIn(-5);
  const std::pair<std::string, const char*> cases[] = {
      {"one.two", "split error"},
      {"a.abcde.c", "decoding error"},
      {"a..c", "decoding error"},
      {TokenWith("{oops"), "parse error"},
  };
  for (const auto& [token, error] : cases) {
    Testing::ExpectError(error);
    tokens->UpdateToken(token, EServerApi::UserRefresh);
    EXPECT_TRUE(tokens->HasTokenExpired()) << token;
  }
  tokens->UpdateToken(TokenWith("{}"), EServerApi::UserRefresh);
  EXPECT_FALSE(tokens->HasTokenExpired());
}

TEST_F(UserTokenManagerTest, TheFirstCheckWithTenMinutesOrLessLeftRenews) {
  tokens->Initialize();
  ExpireIn(11 * 60 + 5);
  const std::string before = Me().Token;
  Do("wait 119");
  EXPECT_TRUE(Sent("/user/refresh").empty());
  Do("wait 2");
  EXPECT_NE(Me().Token, before);
  Do("wait 61");
  EXPECT_EQ(Sent("/user/refresh").size(), 1u);
}

TEST_F(UserTokenManagerTest, ARenewalIsTriedTwiceOnlyWhileTheTokenIsGood) {
  Testing::ExpectError("RefreshToken => Error");
  Testing::AllowError("[ServerRequester]");
  Script("/user/refresh", {Refused()});
  EXPECT_TRUE(Await(tokens->RefreshToken()));
  EXPECT_EQ(Sent("/user/refresh").size(), 2u);

  // The alert that leads to the reset waits its turn behind another.
  PopupManager::Instance()->ShowAlert("SOMETHING_ELSE");
  ExpireIn(-1);
  Script("/user/refresh", {Refused()});
  EXPECT_FALSE(Await(tokens->RefreshToken()));
  DismissAlert();
  EXPECT_EQ(Sent("/user/refresh").size(), 3u);
  EXPECT_EQ(Sent("/log/append").size(), 3u);
  DismissAlert();
  EXPECT_FALSE(tokens);
}

using LongRunTest = InterceptedTest;

// A game left running for weeks renews its token ten minutes before each runs out. The backend
// renews a session for a month from its sign-in; the game meets the refusal by signing in anew, on
// the same account and without a word, and goes on.
TEST_F(LongRunTest, AGameRunningPastAMonthSignsInAnewOnItsAccountOnce) {
  Testing::AllowError("RefreshToken => Error");
  Testing::AllowError("[ServerRequester]");
  LaunchIntercepted();
  AwaitHome();
  const std::string account = Me().UserId;
  const int64_t gold = Me().Attr.Currency.Gold;
  const size_t signIns = Sent("/user/init/v2").size();
  std::vector<int> signedInAnewOnDay;
  // Each token lasts two days, and is renewed with eight minutes of it left.
  for (int day = 2; day <= 40; day += 2) {
    Do("skip 172320\nwait 61");
    if (Sent("/user/init/v2").size() > signIns + signedInAnewOnDay.size()) {
      signedInAnewOnDay.push_back(day);
    }
    ASSERT_TRUE(GameProbe::Popups().empty()) << day;
  }
  EXPECT_EQ(signedInAnewOnDay, std::vector<int>{32});
  EXPECT_EQ(Sent("/user/refresh").size(), 21u) << "each renewal, and the one refused again";
  EXPECT_EQ(Me().UserId, account);
  EXPECT_EQ(Me().Attr.Currency.Gold, gold);
  EXPECT_EQ(GameProbe::Status(), "Lobby");
}

}  // namespace
}  // namespace Lumaris
