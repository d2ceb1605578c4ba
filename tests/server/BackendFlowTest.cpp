// The real client against the real backend, embedded and as its own process.
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/core.h>

#include <array>
#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include "base/ScopeGuard.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/time/TimeManager.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/http/Http.h"
#include "support/BackendProcess.h"
#include "support/BusyNetworks.h"
#include "support/GameTest.h"
#include "support/GuestSignIn.h"

namespace Lumaris {
namespace {

class BackendFlowTest : public GameTest {
 protected:
  /// Starts the backend and the client anew, and goes as far as having the sheets.
  void Boot(bool overSocket) {
    if (overSocket) {
      backend.reset();
      options.Launch.ServerUrl = backend.emplace(profile.Path()).Url;
    }
    Open();
    NetworkHelper::Initialize();
    // Frames do not wait for the probe, so they may outrun a real socket by far.
    RunUntil(NetworkHelper::IsInternetAvailable, 1e6);
    RewardParser::Initialize();
    Statics::Instance()->WarmUp();
    server = Server::Instance();
    model = ServerModel::Instance();
    ASSERT_TRUE(Await(server->Init("guest", "device", "")).Success);
    DataSaver::Initialize(model->UserInit.UserId);
    TimeManager::Instance()->Initialize();
    Await(Statics::Instance()->Init(false));
  }

  std::optional<BackendProcess> backend;
  Ref<Server> server;
  Ref<ServerModel> model;
};

class BothRoutesTest : public BackendFlowTest, public testing::WithParamInterface<bool> {};

TEST_P(BothRoutesTest, LoginSheetsDeckAndRefreshWorkAndOutliveAKill) {
  std::string log;
  const Log::Listener listener([&](ELogLevel, std::string_view line) { log += line; });
  Boot(GetParam());
  EXPECT_TRUE(model->UserInit.New);
  EXPECT_EQ(Statics::Instance()->BlockSkill.size(), 50u);
  EXPECT_EQ(model->GetCriticalDamage(), 100);

  const std::string firstToken = model->Token();
  EXPECT_NE(Await(server->UserRefresh(firstToken)).GetResponseModelData("token"), "");
  const std::vector<int64_t> deck = {9, 2, 5, 19, 1};
  EXPECT_TRUE(Await(server->TowerDecksUpdate(model->Token(), "deck_1", deck)).Success);
  EXPECT_TRUE(model->UserInit.Tower.Decks.IsEquipped(EBlockSkillType::SuicideBomb));
  if (backend) log += backend->Log();
  EXPECT_THAT(log, testing::Not(testing::HasSubstr(Split(firstToken, '.')[0])));

  Boot(GetParam());
  EXPECT_FALSE(model->UserInit.New);
  EXPECT_EQ(model->UserInit.Tower.Decks.Deck1, deck);
}

INSTANTIATE_TEST_SUITE_P(Route, BothRoutesTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Socket" : "Embedded"; });

/// Connections of a burst that the system queues while the backend stands still.
constexpr int Burst = 600;

/// Whether the system queues more connections than a burst for a listener (kernels before 5.4
/// queue 128 at most).
std::optional<int> QueuesTooFewForABurst() {
  int most = 0;
  std::ifstream("/proc/sys/net/core/somaxconn") >> most;
  return most <= Burst ? std::optional(most) : std::nullopt;
}

/// A connection to `port` on the loopback from `from`, made as `type` (`SOCK_NONBLOCK` to leave it
/// begun).
int ConnectFrom(uint16_t port, uint32_t from, int type = 0) {
  const int link = socket(AF_INET, SOCK_STREAM | type, 0);
  sockaddr_in own{.sin_family = AF_INET};
  own.sin_addr.s_addr = htonl(from);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(link, reinterpret_cast<sockaddr*>(&own), sizeof own);
  ::connect(link, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return link;
}

void SendOn(int link, std::string_view bytes) {
  ASSERT_EQ(send(link, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

/// What comes on `link` within 10 s: until the head of an answer has come, or until the backend
/// closes it.
std::string Hear(int link, bool untilClosed = false) {
  std::string heard;
  for (pollfd answered{link, POLLIN, 0};
       (untilClosed || heard.find("\r\n\r\n") == std::string::npos) &&
       poll(&answered, 1, 10'000) == 1;) {
    char buffer[4096];
    const ssize_t count = recv(link, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    heard.append(buffer, static_cast<size_t>(count));
  }
  return heard;
}

constexpr std::string_view Ping = "POST /ping HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\n{}";

// Connections that come faster than the game server takes them in wait in the system's queue for
// it, a newcomer's behind a burst of others: where the queue was full, the system dropped the
// newcomer's first packet, and its connection began only as that was sent again, a second later
// or more. Looked at while the backend stands still, so that only the system's queue is at work.
TEST_F(BackendFlowTest, ANewcomerBehindABurstOfConnectionsIsTakenIntoTheQueueAtOnce) {
  if (const auto most = QueuesTooFewForABurst()) GTEST_SKIP() << "this system queues " << *most;
  backend.emplace(profile.Path());
  const uint16_t port = backend->HttpPort();
  backend->Freeze();
  const ScopeGuard thaw([this] { backend->Thaw(); });
  std::vector<int> burst;
  for (int index = 0; index < Burst; ++index) {
    burst.push_back(
        ConnectFrom(port, 0x7F010000 | static_cast<uint32_t>(index / 250) << 8 | (1 + index % 250),
                    SOCK_NONBLOCK));
  }
  const ScopeGuard closed([&burst] {
    for (const int link : burst) close(link);
  });
  const int newcomer = ConnectFrom(port, 0x7F020001, SOCK_NONBLOCK);
  burst.push_back(newcomer);
  // Past the first resend of a dropped packet, with nothing on the backend's side to take part.
  pollfd begun{newcomer, POLLOUT, 0};
  ASSERT_EQ(poll(&begun, 1, 1500), 1) << "the newcomer's connection has not begun";
  int error = -1;
  socklen_t length = sizeof error;
  getsockopt(newcomer, SOL_SOCKET, SO_ERROR, &error, &length);
  EXPECT_EQ(error, 0);
}

// A request among a burst of connections of more networks than the front holds, one each, that
// send nothing, is answered: taken in all at one turn, each made way for the next by its age before
// any was read, and the request went unread with its connection. Looked at while the backend
// stands still, so that the whole burst waits in the system's queue.
TEST_F(BackendFlowTest, ARequestAmongABurstOfConnectionsOfMoreNetworksThanTheFrontHoldsIsAnswered) {
  if (const auto most = QueuesTooFewForABurst()) GTEST_SKIP() << "this system queues " << *most;
  backend.emplace(profile.Path());
  const uint16_t port = backend->HttpPort();
  backend->Freeze();
  ScopeGuard thaw([this] { backend->Thaw(); });
  std::vector<int> links;
  const ScopeGuard closed([&links] {
    for (const int link : links) close(link);
  });
  int honest = -1;
  for (int index = 0; index < Burst; ++index) {
    links.push_back(ConnectFrom(port, 0x7F0A0001 | static_cast<uint32_t>(index) << 8));
    if (index == Burst / 6) {
      honest = ConnectFrom(port, 0x7F1E0001);
      links.push_back(honest);
      SendOn(honest, Ping);
    }
  }
  thaw.Dismiss();
  backend->Thaw();
  EXPECT_THAT(Hear(honest), testing::StartsWith("HTTP/1.1 200 OK"));
}

// A connection taken in while the front holds as many as it may, every other with a whole request
// that waits for its turn, is read before it makes way: alone in owing nothing, it was closed as
// the next came, before its request was read. The backend stands still while the connections
// queue, so that the front takes them in a turn's share at a time: the requests, for the sheets
// packed, fill the front in four turns, and the newcomer's comes first in the fifth, before others.
TEST_F(BackendFlowTest, AConnectionTakenInBesideRequestsThatAllWaitIsReadBeforeItMakesWay) {
  if (const auto most = QueuesTooFewForABurst()) GTEST_SKIP() << "this system queues " << *most;
  backend.emplace(profile.Path());
  const uint16_t port = backend->HttpPort();
  const auto post = [](std::string_view path, const Json& body, std::string_view more = "") {
    const std::string text = body.Dump();
    return fmt::format(
        "POST {} HTTP/1.1\r\nHost: a\r\nAccept-Encoding: gzip\r\n{}Content-Length: {}\r\n\r\n{}",
        path, more, text.size(), text);
  };
  const int signIn = ConnectFrom(port, 0x7F1F0001);
  SendOn(signIn, post("/user/init/v2", Testing::GuestSignIn("sheets"), "Connection: close\r\n"));
  const std::string signedIn = Hear(signIn, true);
  close(signIn);
  const Json user = Json::Parse(signedIn.substr(signedIn.find("\r\n\r\n")))["user_init"];
  // Two at once, so that one answered leaves the next waiting for its turn.
  const std::string sheets = post("/statik", Json::Object({{"token", user.GetText("token")}}));
  const std::string twice = sheets + sheets;
  backend->Freeze();
  ScopeGuard thaw([this] { backend->Thaw(); });
  std::vector<int> links;
  const ScopeGuard closed([&links] {
    for (const int link : links) close(link);
  });
  // As many as the front holds, each of a network of its own.
  for (uint32_t index = 0; index < 256; ++index) {
    links.push_back(ConnectFrom(port, 0x7F0A0001 | index << 8));
    SendOn(links.back(), twice);
  }
  const int honest = ConnectFrom(port, 0x7F1E0001);
  links.push_back(honest);
  SendOn(honest, Ping);
  for (uint32_t index = 0; index < 63; ++index) {
    links.push_back(ConnectFrom(port, 0x7F2A0001 | index << 8));
  }
  thaw.Dismiss();
  backend->Thaw();
  EXPECT_THAT(Hear(honest), testing::StartsWith("HTTP/1.1 200 OK"));
}

using EBusy = Testing::BusyNetworks::EBusy;

/// The connections that the backend's HTTP front holds at once.
constexpr size_t FrontHolds = 256;

struct KeptBusy {
  EBusy Busy;
  size_t Networks;
};

class BesideAFloodOfNetworks : public BackendFlowTest,
                               public testing::WithParamInterface<KeptBusy> {};

// More networks than the front holds, each keeping its connection busy and back at once when it
// is closed. Forgotten by the fair share as soon as there were more networks than connections,
// the flood's networks were forgotten while they still owed a round of turns, and a newcomer was
// due after the latest of them: the last of the requests waiting, closed as the flood's next
// connection came. A newcomer's connection looked at before its ping had come was the oldest that
// owed nothing, and closed so too.
TEST_P(BesideAFloodOfNetworks, APingOfAnotherNetworkIsAnswered) {
  const auto [busy, networks] = GetParam();
  backend.emplace(profile.Path());
  const uint16_t port = backend->HttpPort();
  const auto post = [](std::string_view path, const Json& body, std::string_view more) {
    const std::string text = body.Dump();
    return fmt::format("POST {} HTTP/1.1\r\nHost: a\r\n{}Content-Length: {}\r\n\r\n{}", path, more,
                       text.size(), text);
  };
  const int signIn = ConnectFrom(port, 0x7F1F0001);
  SendOn(signIn, post("/user/init/v2", Testing::GuestSignIn("sheets"), "Connection: close\r\n"));
  const std::string signedIn = Hear(signIn, true);
  close(signIn);
  const Json user = Json::Parse(signedIn.substr(signedIn.find("\r\n\r\n")))["user_init"];
  const Testing::BusyNetworks flood(port, busy, networks, "/statik",
                                    Json::Object({{"token", user.GetText("token")}}).Dump());
  // Until the flood has had turns of its networks past what the front holds, as long as the real
  // clock allows.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       flood.Answered() < 3 * FrontHolds && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(flood.Answered(), 3 * FrontHolds);
  // Each ping of a network that has asked nothing before, half of them a moment after their
  // connections, as a busy front may look at a connection before its first bytes are there.
  for (uint32_t index = 0; index < 20; ++index) {
    const int pinger = ConnectFrom(port, 0x7F1E0001 | index << 8);
    if (index % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    SendOn(pinger, Ping);
    EXPECT_THAT(Hear(pinger), testing::StartsWith("HTTP/1.1 200 OK")) << "ping " << index;
    close(pinger);
  }
}

/// Each way of keeping busy, from a few more networks than the front holds connections and from
/// more than twice as many.
std::vector<KeptBusy> EveryFlood() {
  std::vector<KeptBusy> rows;
  for (const EBusy busy : {EBusy::Pipelined, EBusy::BackToBack, EBusy::Reconnecting, EBusy::Mixed})
    for (const size_t networks : {FrontHolds + 4, FrontHolds * 2 + 88})
      rows.push_back({busy, networks});
  return rows;
}

std::string NameOf(const testing::TestParamInfo<KeptBusy>& row) {
  constexpr std::array Names{"Pipelined", "BackToBack", "Reconnecting", "Mixed"};
  return fmt::format("{}Of{}", Names[static_cast<size_t>(row.param.Busy)], row.param.Networks);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, BesideAFloodOfNetworks, testing::ValuesIn(EveryFlood()), NameOf);

TEST_F(BackendFlowTest, TheHttpFrontRefusesAHugeBodyAndGoesOn) {
  Boot(true);
  const HttpResponse refused = Await(Http::Send({.Method = EHttpMethod::Post,
                                                 .Url = backend->Url + "/kv/put",
                                                 .Body = std::string(4 << 20, 'x')}));
  EXPECT_EQ(refused.Status, 413);
  EXPECT_TRUE(Json::Parse(refused.Body).Has("error"));
  EXPECT_TRUE(Json::Parse(Await(Http::Get(backend->Url + "/maintenance")).Body).GetBool("status"));
}

TEST_F(BackendFlowTest, ARefusalIsExplainedInAPopupBeforeTheCallerResumes) {
  Boot(false);
  PopupManager::Instance()->Initialize();
  LocaleUtil::LoadLocalLocaleFile();
  const Task<ResponseData> request = server->MatchTranslateV2(model->Token(), "1");
  Do("until PopupAlert\nwait 1");
  EXPECT_THAT(Do("tree").Dump(), testing::HasSubstr("No room has that number."));
  EXPECT_TRUE(request.IsRunning());
  Do("tap PopupAlert/btnOk");
  EXPECT_EQ(Await(request).ErrorCode, 10201);
}

TEST_F(BackendFlowTest, TheClientReadsWhatTheBackendPaysAndMails) {
  Boot(false);
  LocaleUtil::CurrentLanguage = "English";
  LocaleUtil::UpdateLocale();
  const Models::UserInit& user = model->UserInit;
  const Models::MessageItem mail = user.Message.at(0);
  EXPECT_TRUE(mail.IsAvailable());
  EXPECT_FALSE(
      Models::FromJson<Models::MessageItem>(Json::Object({{"expires", *options.NowMs - 1}}))
          .IsAvailable());
  EXPECT_THAT(mail.GetSpriteAndBody().second, testing::EndsWith("\n100 Diamonds"));
  EXPECT_EQ(mail.GetRewardInfo()->CountInfo->IntValue, 100);
  Await(server->MessageAccept(model->Token(), mail.Uid));
  EXPECT_TRUE(user.Message.empty());
  EXPECT_EQ(model->ConsumeDiaDiff(), 100);

  Await(server->DailyShopClaim(model->Token(), 1, user.DailyShop.ShopId));
  EXPECT_FALSE(user.DailyShop.GetSlotById(1)->Enabled);
  Await(server->TowerBlocksLevelup(model->Token(), EBlockSkillType::Fire));
  EXPECT_EQ(user.Tower.GetSkillLevelBySkillType(EBlockSkillType::Fire), 2);
  EXPECT_EQ(model->GetCriticalDamage(), 103);

  const std::pair<const char*, const char*> rewards[] = {
      {"dia=>5, gold=>20", "20 Gold"},
      {"dia=>5, dia_google=>2, dia_ios=>9", "7 Diamonds"},
      {"normal:2=>9, class_box:8=>1", "Co-op Box"},
      {"box:999=>1, class_box:1=>1, rare:2=>9", "Rare Tower x2"},
      {"block:1=>4", "Normal Tower x4"},
      {"", ""},
  };
  for (const auto& [expression, words] : rewards) {
    EXPECT_EQ(Models::MessageItem::RewardToString(expression).second, words);
  }
}

}  // namespace
}  // namespace Lumaris
