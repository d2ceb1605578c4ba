// The game in its own process, on a game server that stands in front of a real orbitile-backend
// and answers one path wrongly: the request reaches the backend, and what comes back is spoiled on
// its way, as a broken or hostile server sends it.
#include <gmock/gmock.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "backend/rules/Accounts.h"
#include "backend/store/Calendar.h"
#include "base/Text.h"
#include "support/BackendDoor.h"
#include "support/BackendProcess.h"
#include "support/Enrolment.h"
#include "support/GameProcess.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

/// What the server sends in place of the backend's answer to the spoiled path.
struct SpoiledAnswer {
  int Status;
  const char* Body;
  /// Only so many requests of the path are spoiled, and those after are passed on; 0: every one.
  int SpoilsAtMost = 0;
  /// Spoiled before the backend sees it, as a front that failed ahead of the backend's work.
  bool IsUnsent = false;
};

/// A game server on a port of its own that passes every request to the backend at `backendUrl`,
/// and gives the backend's answer back but on `path`, which is answered `spoiled`.
class SpoilingServer {
 public:
  SpoilingServer(const std::string& backendUrl, std::string path, SpoiledAnswer spoiled)
      : _backend(backendUrl), _path(std::move(path)), _spoiled(spoiled) {
    const auto pass = [this](const httplib::Request& request, httplib::Response& response) {
      // The request's own headers, its key among them, but for those of the connection.
      httplib::Headers headers;
      for (const auto& [name, value] : request.headers) {
        const std::string lowered = ToLower(name);
        if (lowered != "host" && lowered != "content-length" && lowered != "content-type" &&
            lowered != "connection" && lowered != "accept-encoding" &&
            !lowered.starts_with("remote_") && !lowered.starts_with("local_")) {
          headers.emplace(name, value);
        }
      }
      const bool isSpoiled = request.path == _path &&
                             (_spoiled.SpoilsAtMost == 0 || _spoiledCount < _spoiled.SpoilsAtMost);
      const std::string type = request.get_header_value("Content-Type");
      const httplib::Result answer =
          isSpoiled && _spoiled.IsUnsent ? httplib::Result(nullptr, httplib::Error::Unknown)
          : request.method == "GET"      ? _backend.Get(request.path, headers)
                                         : _backend.Post(request.path, headers, request.body,
                                                    type.empty() ? "text/plain" : type);
      if (request.path == _path) ++_pathCount;
      if (isSpoiled) {
        ++_spoiledCount;
        response.status = _spoiled.Status;
        response.set_content(_spoiled.Body, "application/json");
      } else if (answer) {
        response.status = answer->status;
        response.set_content(answer->body, answer->get_header_value("Content-Type"));
      } else {
        response.status = 502;
      }
    };
    _server.Get(".*", pass);
    _server.Post(".*", pass);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::yield();
  }

  ~SpoilingServer() {
    _server.stop();
    _thread.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  int SpoiledCount() const { return _spoiledCount; }
  /// The requests of the spoiled path, spoiled or not.
  int PathCount() const { return _pathCount; }

 private:
  httplib::Client _backend;
  std::string _path;
  SpoiledAnswer _spoiled;
  httplib::Server _server;
  int _port = 0;
  std::atomic<int> _spoiledCount = 0;
  std::atomic<int> _pathCount = 0;
  std::thread _thread;
};

/// Runs the commands one by one, and gives the last reply, or the first that failed.
Json DoEach(GameProcess& game, std::string_view script) {
  Json last;
  for (const std::string& line : Split(script, '\n')) {
    last = game.Do(line);
    if (!last.GetBool("ok")) break;
  }
  return last;
}

/// From the terms to a home screen with no popup over it.
void ComeHome(GameProcess& player) {
  ASSERT_TRUE(DoEach(player,
                     "until PopupTermsPrivacy\nwait 0.5\ntap tglAgreeAll\ntap btnAgree\n"
                     "until PopupServiceShutDown/btnOk 60\nwait 0.5\n"
                     "tap PopupServiceShutDown/btnOk\nwait 1")
                  .GetBool("ok"));
  // The boot's other notices.
  for (int presses = 0; presses < 10 && player.Do("state screen")["popups"].Count() > 0;
       ++presses) {
    DoEach(player, "back\nwait 0.5");
  }
  ASSERT_EQ(player.Do("state screen")["popups"].Count(), 0u) << player.Do("state screen").Dump();
}

/// The text of the player's own panel of the result named so, or empty.
std::string OwnResultText(GameProcess& player, std::string_view name) {
  const Json tree = player.Do("tree");
  for (const Json& node : tree["nodes"].Items()) {
    const std::string path = node.GetText("path");
    if (Contains(path, "/userItem/") && path.ends_with(Format("/{0}", name))) {
      return node.GetText("text");
    }
  }
  return "";
}

struct SpoiledCase {
  const char* Name;
  SpoiledAnswer Answer;

  friend void PrintTo(const SpoiledCase& spoiled, std::ostream* out) { *out << spoiled.Name; }
};

std::string NameOf(const testing::TestParamInfo<SpoiledCase>& info) {
  std::string name = info.param.Name;
  std::erase_if(name,
                [](char letter) { return !std::isalnum(static_cast<unsigned char>(letter)); });
  return name;
}

/// The backend, a server in front of it that spoils `path` as the case says, and on it the game of
/// a returning player at home; `beforeStart` changes the account before the game first starts.
class SpoiledPath : public testing::TestWithParam<SpoiledCase> {
 protected:
  void Open(const std::string& path, const std::function<void()>& beforeStart = {}) {
    backend.emplace(folder.Path(), true);
    server.emplace(backend->Url, path, GetParam().Answer);
    EnrolReturningPlayer(folder.Path() / "Player" / "profile", backend->Url, "Player");
    if (beforeStart) beforeStart();
    player.emplace(folder.Path() / "Player", server->Url(), backend->RoomsAddress,
                   std::vector<std::string>{"--seed", "1"});
    ComeHome(*player);
  }

  const Testing::TemporaryFolder folder;
  std::optional<BackendProcess> backend;
  std::optional<SpoilingServer> server;
  std::optional<GameProcess> player;
};

class SpoiledSearch : public SpoiledPath {};

// A quick search whose room the server does not give: refused, or answered with no room to make.
// The search cannot go on, and "Looking for a player..." must not stay up with nothing behind it.
TEST_P(SpoiledSearch, EndsAtHomeWhenTheServerGivesNoRoomToSearchFrom) {
  ASSERT_NO_FATAL_FAILURE(Open("/match/create/v2"));
  GameProcess& player = *this->player;

  ASSERT_TRUE(
      DoEach(player, "tap btnStartPvPMode\nuntil PopupMatchReady 10\nwait 0.5\ntap btnPlayQuick")
          .GetBool("ok"));
  // Whatever the player is told of it is answered; the search has nothing left to wait for.
  ASSERT_TRUE(
      DoEach(player, "until PopupAlert/btnOk 30\ntap PopupAlert/btnOk\nwait 30").GetBool("ok"))
      << player.Log();
  EXPECT_GE(server->SpoiledCount(), 1);
  const Json state = player.Do("state screen");
  EXPECT_EQ(state.GetText("status"), "Lobby");
  EXPECT_TRUE(state["popups"].Items().empty()) << state.Dump();
}

// A friends' room whose match the server does not give: the host is told, and comes home with
// nothing left waiting for a room or a friend.
TEST_P(SpoiledSearch, AFriendsRoomThatTheServerGivesNoMatchForEndsAtHome) {
  ASSERT_NO_FATAL_FAILURE(Open("/match/create/v2"));
  GameProcess& player = *this->player;
  ASSERT_TRUE(DoEach(player,
                     "tap btnStartPvPMode\nuntil PopupMatchReady 10\nwait 0.5\n"
                     "tap btnPlayWithFriend\nuntil PopupMatchWithFriend/btnCreateRoom 10\n"
                     "wait 0.5\ntap PopupMatchWithFriend/btnCreateRoom")
                  .GetBool("ok"));
  // Whatever the player is told of it is answered, one alert after another.
  ASSERT_TRUE(DoEach(player, "until PopupAlert/btnOk 30").GetBool("ok")) << player.Log();
  for (int alerts = 0; alerts < 4 && DoEach(player, "until PopupAlert/btnOk 3").GetBool("ok");
       ++alerts) {
    DoEach(player, "wait 0.5\ntap PopupAlert/btnOk\nwait 1");
  }
  DoEach(player, "wait 30");
  EXPECT_GE(server->SpoiledCount(), 1);
  const Json state = player.Do("state screen");
  EXPECT_EQ(state.GetText("status"), "Lobby");
  EXPECT_TRUE(state["popups"].Items().empty()) << state.Dump();
}

constexpr SpoiledCase SearchCases[] = {
    {"refused", {500, ""}},
    {"refused with a code", {400, R"({"error":{"code":9999,"message":"no"}})"}},
    {"no match", {200, R"({"error":{"code":0}})"}},
    {"an empty match", {200, R"({"match_id":"","error":{"code":0}})"}},
    {"a match the backend never made",
     {200, R"({"match_id":"m0123456789abcdef","error":{"code":0}})"}},
};

INSTANTIATE_TEST_SUITE_P(Every, SpoiledSearch, testing::ValuesIn(SearchCases), NameOf);

class SpoiledClaim : public SpoiledPath {};

// A versus against the computer, given up, whose claim the backend carries out but whose answer
// the server in front spoils: the result shows the trophies that the backend took, as its record
// of the match has them, where it showed "+0" over the defeat that it had been paid.
TEST_P(SpoiledClaim, AGiveUpShowsWhatTheBackendTookWhateverCameBackOfItsClaim) {
  ASSERT_NO_FATAL_FAILURE(Open("/match/claim/pvp", [this] {
    // Enough trophies that a defeat takes some.
    BackendDoor door(folder.Path() / "remote.db");
    door.Post("/test/attr/currency/update",
              Json::Object({{"token", door.LogIn("Player")}, {"trophy", 400}}));
  }));
  GameProcess& player = *this->player;
  // Nobody else searches, and the computer comes after three waits.
  ASSERT_TRUE(
      DoEach(player, "tap btnStartPvPMode\nuntil PopupMatchReady 10\nwait 0.5\ntap btnPlayQuick")
          .GetBool("ok"));
  for (int turn = 0; player.Do("state screen").GetText("status") != "InGamePlaying"; ++turn) {
    ASSERT_LT(turn, 240) << "No match begins";
    player.Do("wait 0.5");
  }
  const Json gaveUp =
      DoEach(player, "wait 1\ntap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
  ASSERT_TRUE(gaveUp.GetBool("ok")) << gaveUp.Dump();
  // The spoiled answer is told, and the result comes after it.
  ASSERT_TRUE(DoEach(player,
                     "until PopupAlert/btnOk 30\nwait 0.5\ntap PopupAlert/btnOk\n"
                     "until PopupDefenceEnd/btnScreenTouch 60\nwait 0.5\n"
                     "tap PopupDefenceEnd/btnScreenTouch\nuntil PopupDefenceEnd/btnOk 30\nwait 5")
                  .GetBool("ok"))
      << player.Log();
  EXPECT_GE(server->SpoiledCount(), 1);
  const Json histories = AccountNamed(folder.Path() / "remote.db", "Player").Match()["histories"];
  ASSERT_EQ(histories.Count(), 1u) << "the backend carried the claim out";
  const int64_t taken = histories[0].GetLong("trophy_gain");
  EXPECT_LT(taken, 0);
  EXPECT_EQ(OwnResultText(player, "txtTrophyTotal"), ToText(taken));
}

constexpr SpoiledCase ClaimCases[] = {
    {"a server error", {500, ""}},
    {"an answer cut short", {200, R"({"currency":{"gold":)"}},
};

INSTANTIATE_TEST_SUITE_P(Every, SpoiledClaim, testing::ValuesIn(ClaimCases), NameOf);

/// The text of the node named so, or empty.
std::string TextNamed(GameProcess& player, std::string_view name) {
  const Json tree = player.Do("tree");
  for (const Json& node : tree["nodes"].Items()) {
    if (node.GetText("path").ends_with(Format("/{0}", name))) return node.GetText("text");
  }
  return "";
}

// A challenge run given up after some seconds of play, whose claim the backend carries out but
// whose answer the server in front spoils: the result shows the gold that the backend paid and
// the new record that the run was, as the event's record bears out, where it showed no gold and
// no record over what the backend had paid.
TEST_P(SpoiledClaim, AChallengeRunShowsTheGoldAndTheRecordThatTheBackendPaidWhateverCameBack) {
  ASSERT_NO_FATAL_FAILURE(Open("/challenge/match/claim"));
  GameProcess& player = *this->player;
  const int64_t goldBefore =
      AccountNamed(folder.Path() / "remote.db", "Player").Currency().GetLong("gold");
  ASSERT_TRUE(DoEach(player,
                     "tap tabEvent/btnTab\nwait 0.5\ntap btnEventChallengeMode\nwait 0.5\n"
                     "tap btnStartGame")
                  .GetBool("ok"))
      << player.Log();
  for (int turn = 0; player.Do("state screen").GetText("status") != "InGamePlaying"; ++turn) {
    ASSERT_LT(turn, 60) << "No match begins";
    player.Do("wait 0.5");
  }
  // The game's time at the backend's pace, which bounds a run's seconds by its own clock.
  for (int second = 0; second < 8; ++second) {
    player.Do("wait 1");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  ASSERT_TRUE(DoEach(player, "tap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk")
                  .GetBool("ok"));
  // The spoiled answer is told, and the result comes after it.
  ASSERT_TRUE(DoEach(player,
                     "until PopupAlert/btnOk 30\nwait 0.5\ntap PopupAlert/btnOk\n"
                     "until PopupEventChallengeModeEnd/btnOk 60\nwait 0.5")
                  .GetBool("ok"))
      << player.Log();
  EXPECT_GE(server->SpoiledCount(), 1);
  const int64_t paid =
      AccountNamed(folder.Path() / "remote.db", "Player").Currency().GetLong("gold") - goldBefore;
  ASSERT_GT(paid, 0) << "the backend carried the claim out";
  EXPECT_EQ(TextNamed(player, "txtChallengeModeRewardGold"), ToText(paid));
  EXPECT_EQ(TextNamed(player, "txtCurrentRecordTitle"), "New record!");
}

/// A press on a solo event's page that spends or gives a ticket of the event, and the path that it
/// asks.
struct TicketPress {
  const char* Path;
  const char* PageButton;
  /// From the page to the alert that tells of the spoiled answer.
  const char* Press;
  int EventType;
};

constexpr const char* WatchTheAd =
    "tap btnAddTicketByAd\nuntil NativeDialog 10\nwait 0.3\n"
    "tap NativeDialog/btnOk";

constexpr TicketPress ChallengeMatch{"/challenge/match/create", "btnEventChallengeMode",
                                     "tap btnStartGame", Backend::Calendar::ChallengeMode};
constexpr TicketPress SupportTowerMatch{"/solomode/match/create", "btnEventSupportTower",
                                        "tap btnStartSoloMode", Backend::Calendar::SupportTower};
constexpr TicketPress ChallengeTicketAd{"/attr/ads/claim", "btnEventChallengeMode", WatchTheAd,
                                        Backend::Calendar::ChallengeMode};
constexpr TicketPress SupportTowerTicketAd{"/attr/ads/claim", "btnEventSupportTower", WatchTheAd,
                                           Backend::Calendar::SupportTower};

class SpoiledTicketOfAnEvent : public SpoiledPath {
 protected:
  // The press carried out by the backend, a ticket spent or given, and its answer spoiled by the
  // server in front: the player is told, stays on the page, and its count of tickets is the
  // backend's, where it showed the hand as it was until the page loaded again.
  void ExpectTheTicketsThatTheBackendHolds(const TicketPress& press) {
    ASSERT_NO_FATAL_FAILURE(Open(press.Path));
    GameProcess& player = *this->player;
    ASSERT_TRUE(
        DoEach(player, Format("tap tabEvent/btnTab\nwait 0.5\ntap {0}\nwait 1", press.PageButton))
            .GetBool("ok"))
        << player.Log();
    const std::string before = TextNamed(player, "txtBtnStartPlayCount");
    ASSERT_TRUE(DoEach(player, Format("{0}\nuntil PopupAlert/btnOk 30\nwait 0.5\n"
                                      "tap PopupAlert/btnOk\nwait 3",
                                      press.Press))
                    .GetBool("ok"))
        << player.Log();
    EXPECT_GE(server->SpoiledCount(), 1);
    EXPECT_EQ(player.Do("state screen").GetText("status"), "Lobby");
    const int64_t held = Backend::Accounts::SoloState(
                             AccountNamed(folder.Path() / "remote.db", "Player"), press.EventType)
                             .GetLong("tickets");
    EXPECT_NE(before, Format("{0} / 5", held)) << "the backend carried it out";
    EXPECT_EQ(TextNamed(player, "txtBtnStartPlayCount"), Format("{0} / 5", held));
  }
};

TEST_P(SpoiledTicketOfAnEvent, AChallengeMatchMadeLeavesThePageWithTheBackendsTickets) {
  ExpectTheTicketsThatTheBackendHolds(ChallengeMatch);
}

TEST_P(SpoiledTicketOfAnEvent, ASupportTowerMatchMadeLeavesThePageWithTheBackendsTickets) {
  ExpectTheTicketsThatTheBackendHolds(SupportTowerMatch);
}

TEST_P(SpoiledTicketOfAnEvent, AChallengeTicketsAdLeavesThePageWithTheBackendsTickets) {
  ExpectTheTicketsThatTheBackendHolds(ChallengeTicketAd);
}

TEST_P(SpoiledTicketOfAnEvent, ASupportTowerTicketsAdLeavesThePageWithTheBackendsTickets) {
  ExpectTheTicketsThatTheBackendHolds(SupportTowerTicketAd);
}

constexpr SpoiledCase MoveCases[] = {
    {"a server error", {500, ""}},
    {"a gateway's time-out", {504, "<html>busy</html>"}},
    {"an answer cut short", {200, R"({"solomode":{"solo_ticket":)"}},
};

INSTANTIATE_TEST_SUITE_P(Every, SpoiledTicketOfAnEvent, testing::ValuesIn(MoveCases), NameOf);

class SpoiledPurchase : public SpoiledPath {};

// A pack of gold bought in the shop, whose first answer the server in front spoils. One that the
// backend carried out is told as bought, with no alert of a failure, and is bought once: asked
// again under its key, the backend gives the answer that it kept. Before, the player was told
// that it failed, over the gold that it had bought. One that never reached the backend fails as
// before, and is not sent again behind the player's back.
TEST_P(SpoiledPurchase, APackOfGoldIsToldAsTheBackendCarriedItOut) {
  const Testing::TemporaryFolder& folder = this->folder;
  ASSERT_NO_FATAL_FAILURE(Open("/purchase/gold", [&folder] {
    BackendDoor door(folder.Path() / "remote.db");
    door.Post("/test/attr/currency/update",
              Json::Object({{"token", door.LogIn("Player")}, {"dia_free", 1000}}));
  }));
  GameProcess& player = *this->player;
  const auto held = [&] { return AccountNamed(folder.Path() / "remote.db", "Player").Currency(); };
  const Json before = held();
  ASSERT_TRUE(DoEach(player,
                     "tap tabShop/btnTab\nwait 1.5\nscroll lobbyShop -22\nwait 1\n"
                     "tap GoldGoodsItem[0]\nuntil PopupGoldGoods/btnBuy\nwait 1\n"
                     "tap PopupGoldGoods/btnBuy\nwait 5")
                  .GetBool("ok"))
      << player.Log();
  EXPECT_EQ(server->SpoiledCount(), GetParam().Answer.SpoilsAtMost);
  const Json after = held();
  const bool isUnsent = GetParam().Answer.IsUnsent;
  const Json shown = player.Do("state screen");
  const bool isAlerted = Contains(shown["popups"].Dump(), "PopupAlert");
  if (isUnsent) {
    EXPECT_TRUE(isAlerted) << shown.Dump();
    EXPECT_EQ(after.GetLong("gold"), before.GetLong("gold")) << "nothing was bought";
    EXPECT_EQ(after.GetLong("dia_free"), before.GetLong("dia_free"));
    EXPECT_EQ(server->PathCount(), 1) << "sent again behind the player's back";
    DoEach(player, "tap PopupAlert/btnOk\nwait 1");
  } else {
    EXPECT_FALSE(isAlerted) << shown.Dump();
    EXPECT_EQ(after.GetLong("gold"), before.GetLong("gold") + 1000) << "bought once";
    EXPECT_EQ(after.GetLong("dia_free"), before.GetLong("dia_free") - 60);
  }
  for (int presses = 0; presses < 5 && player.Do("state screen")["popups"].Count() > 0; ++presses) {
    DoEach(player, "back\nwait 1");
  }
  DoEach(player, "wait 3");
  EXPECT_EQ(TextNamed(player, "btnBuyCoin/txtGold"), ToText(after.GetLong("gold")));
  EXPECT_EQ(TextNamed(player, "btnBuyDia/txtDia"), ToText(after.GetLong("dia_free")));
}

constexpr SpoiledCase PurchaseCases[] = {
    {"a server error", {500, "", 1}},
    {"a gateway's time-out", {504, "<html>busy</html>", 1}},
    {"an answer cut short", {200, R"({"currency":{"gold":)", 2}},
    {"a front that failed before the backend", {500, "", 1, true}},
};

INSTANTIATE_TEST_SUITE_P(Every, SpoiledPurchase, testing::ValuesIn(PurchaseCases), NameOf);

}  // namespace
}  // namespace Lumaris
