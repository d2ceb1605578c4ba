// The game against a real orbitile-backend, in a process of its own, that stops dead while a
// purchase or a claim of the player's is out, as a service that hangs does: the request waits in
// its socket, the game's time-out offers to try again, and the player's retry waits beside it until
// the backend goes on. The account is charged and paid once, the game shows what the backend holds,
// and the player goes on from there.
#include <gmock/gmock.h>

#include <thread>

#include "backend/HttpFront.h"
#include "base/Text.h"
#include "game/framework/util/CommonUtil.h"
#include "realtime/FreezingBackend.h"
#include "support/GuestSignIn.h"
#include "support/PlainPost.h"
#include "support/RawLink.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

/// What the player buys or claims: the taps that lead to it, until what sends it shows (a list
/// that the backend still sends when it stops would never show), the tap that sends it, and the
/// currencies that it changes on the backend.
struct HeldRequest {
  const char* Name;
  const char* Before;
  const char* Send;
  int64_t Diamonds;
  int64_t Gold;
};

constexpr HeldRequest HeldRequests[] = {
    {"GoldPack",
     "tap tabShop/btnTab\nwait 1.5\nscroll lobbyShop -22\nwait 1\ntap GoldGoodsItem[0]\nuntil "
     "PopupGoldGoods/btnBuy\nwait 1",
     "tap PopupGoldGoods/btnBuy", -60, 1000},
    {"Mail",
     "tap btnUserInfo\nuntil btnTabMessage\nwait 1\ntap btnTabMessage\nuntil btnConfirm[2]\nwait 1",
     "tap btnConfirm[2]", 100, 0},
};

/// The player's account as the backend holds it, read beside the game.
class AccountOnABackend : public FreezingBackendTest {
 protected:
  /// A session of the test's own on the player's account.
  std::string Token() {
    const std::string device = CommonUtil::StringToGuid("Player-device");
    const Json login = Testing::GuestSignIn(CommonUtil::StringToGuid(device));
    return Testing::Post(Port(), "/user/init/v2", "", login.Dump())
        .second["user_init"]
        .GetText("token");
  }

  /// The account's currencies as the backend holds them.
  Json Currency() {
    const std::string body = Json::Object({{"token", Token()}}).Dump();
    return Testing::Post(Port(), "/attr/currency", "", body).second["currency"];
  }
};

class StalledBackend : public AccountOnABackend, public testing::WithParamInterface<HeldRequest> {
 protected:
  void SetUp() override {
    AccountOnABackend::SetUp();
    // Diamonds to pay with, which the game learns as it starts again.
    const std::string diamonds = Json::Object({{"token", Token()}, {"dia_free", 1000}}).Dump();
    Testing::Post(Port(), "/test/attr/currency/update", "", diamonds);
    player->Restart();
    CloseGreetings(*player);
  }
};

TEST_P(StalledBackend, ChargesAndPaysOnceAndThePlayerGoesOn) {
  const HeldRequest& held = GetParam();
  const Json before = Currency();
  player->Do(held.Before);
  backend->Freeze();
  player->Do(held.Send);
  // Beyond the game's time-out of a request, and of its probe of the network: it offers a way on,
  // which the player takes while the backend still stands.
  player->Do("wait 15");
  ASSERT_TRUE(ShowsPopup("PopupAlert")) << "no way on";
  // An alert raised in the wait's last frames is still opening.
  player->Do("until PopupAlert/btnOk 5\ntap PopupAlert/btnOk\nwait 1");
  backend->Thaw();
  // One outage, one word of it at a time: an alert that the network is gone goes as it comes back,
  // and none comes after, so that nothing is left for the player to answer.
  player->Do("wait 3");
  EXPECT_FALSE(ShowsPopup("PopupAlert"))
      << TextOf("PopupAlert/body/panel/txtContents").value_or("");

  const Json after = Currency();
  EXPECT_EQ(after.GetLong("dia_free") - before.GetLong("dia_free"), held.Diamonds);
  EXPECT_EQ(after.GetLong("gold") - before.GetLong("gold"), held.Gold);
  // What it gave shows, and whatever shows it closes.
  for (int presses = 0; !Popups().empty(); ++presses) {
    ASSERT_LT(presses, 10) << Join(Popups(), ", ");
    EXPECT_THAT(Popups(), testing::Not(testing::Contains("PopupAlert"))) << "no second error";
    player->Do("back\nwait 1");
  }
  EXPECT_EQ(TextOf("btnBuyDia/txtDia"), ToText(after.GetLong("dia_free")));
  EXPECT_EQ(TextOf("btnBuyCoin/txtGold"), ToText(after.GetLong("gold")));

  // The backend that went on serves the next purchase at once.
  const HeldRequest& next = HeldRequests[0];
  player->Do(next.Before);
  player->Do(next.Send);
  player->Do("wait 3");
  EXPECT_THAT(Popups(), testing::Not(testing::Contains("PopupAlert")));
  EXPECT_EQ(Currency().GetLong("dia_free"), after.GetLong("dia_free") + next.Diamonds);
}

using StalledEventClaim = AccountOnABackend;

// The backend stops once the support tower event's match is under way, and stays stopped as it
// ends: its relays and its claim wait in their sockets, and the game goes on from the alerts. Once
// the claim's time-out has offered to try again, the player takes it, and the backend goes on. The
// event pays once, and its result shows what it paid.
TEST_F(StalledEventClaim, PaysOnceAndTheResultShowsWhatItPaid) {
  const int64_t gold = Currency().GetLong("gold");
  player->Do("tap tabEvent/btnTab\nwait 0.5\ntap btnEventSupportTower\nwait 0.2");
  player->Do("tap btnStartSoloMode");
  const auto status = [this] { return player->Do("state").GetText("status"); };
  for (int turn = 0; status() != "InGamePlaying"; ++turn) {
    ASSERT_LT(turn, 200) << "the match never begins";
    player->Do("wait 0.25");
  }
  player->Do("wait 2");
  backend->Freeze();
  // The backend's clock stands with it, and the match's time on it is what the claim is held to:
  // the player's hand rests and the goal soon falls.
  for (int turn = 0; status() != "InGameEnd" || !ShowsPopup("PopupAlert"); ++turn) {
    ASSERT_LT(turn, 400) << "no way on";
    player->Do("wait 0.5");
  }
  player->Do("tap PopupAlert/btnOk\nwait 1");
  backend->Thaw();
  player->Do("until PopupEventSupportTowerEnd/btnOk 30\nwait 1");
  EXPECT_FALSE(ShowsPopup("PopupAlert"))
      << TextOf("PopupAlert/body/panel/txtContents").value_or("");

  const int64_t paid = Currency().GetLong("gold") - gold;
  EXPECT_GT(paid, 0);
  EXPECT_EQ(TextOf("txtSoloGold"), ToText(paid));
}

INSTANTIATE_TEST_SUITE_P(EachRequest, StalledBackend, testing::ValuesIn(HeldRequests),
                         [](const auto& info) { return std::string(info.param.Name); });

// The backend stops dead just as a request has begun to arrive, for longer than a sender is given
// to send its request in, and the rest comes soon after it goes on: the time that it stood still
// was its own, not the sender's. Before, the request was closed unanswered.
TEST(StalledBackendsFront, AnswersARequestBegunBeforeItStoodStill) {
  using namespace std::chrono_literals;
  const Testing::TemporaryFolder folder;
  BackendProcess backend(folder.Path());
  Testing::RawLink link(backend.HttpPort());
  link.Send("POST /ping HTTP/1.1\r\nHost: a\r\n");
  // Taken in before the stall, so that what remains is all that comes after it.
  std::this_thread::sleep_for(200ms);
  backend.Freeze();
  std::this_thread::sleep_for(
      std::chrono::duration<double>(Backend::HttpFront::RequestSeconds + 1));
  backend.Thaw();
  std::this_thread::sleep_for(300ms);
  link.Send("Content-Length: 2\r\n\r\n{}");
  ASSERT_TRUE(link.Answers(1, 5));
  EXPECT_THAT(link.Heard(), testing::StartsWith("HTTP/1.1 200 OK"));
}

}  // namespace
}  // namespace Lumaris
