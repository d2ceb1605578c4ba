/*
 * Puts the game and a hand-played peer on one room service inside the test process, with scripted
 * HTTP answers in place of the game server. Time moves both sides: engine polling expires silent
 * masters and polls the peer, so the helpers run the game for a while after each action. The
 * helpers build on one another, from connecting the peer to a match under way.
 */
#include "realtime/RelayTest.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/events/RaiseEvents.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {

void RelayTest::SetUp() {
  MatchTest::SetUp();
  isNetworked = true;
  PopupManager::Instance()->Initialize();
  NetworkHelper::Initialize();
  Statics::Instance()->WarmUp();
  ASSERT_TRUE(Await(Server::Instance()->Init("guest", "device", "")).Success);
  DataSaver::Initialize(ServerModel::Instance()->UserInit.UserId);
  Await(Statics::Instance()->Init(true));

  gameServer = &Testing::FakeHttp::Install();
  gameServer->Answer = [this](const HttpRequest& request) {
    if (!request.Url.ends_with("/match/create/v2")) return HttpResponse::Answer(200, "{}");
    // The flag is read at each request, so a test can change it midway, and a refused creation
    // uses up no id.
    if (refusesMatches) return HttpResponse::Answer(500, R"({"error":{"code":1}})");
    // The count rises before it is formatted: the first match gets id "m1" and number "1001", the
    // second "m2" and "1002".
    return HttpResponse::Answer(
        200, fmt::format(R"({{"match_id":"m{0}","match_num":"100{0}"}})", ++matchCount));
  };
  auto transport = std::make_unique<TappedTransport>(service);
  // The raw pointer has to be taken before the move, which hands ownership to the room client.
  link = transport.get();
  Rooms().SetTransport(std::move(transport));
  client->GetEngine().Polling.Subscribe(&Owner::Process(), [this] {
    // The service tells a silent master by the clock that the game's heartbeat reads.
    service.Expire(Time::RealSinceStart());
    peer.Poll(Time::Now());
  });

  Models::UserInit& user = ServerModel::Instance()->UserInit;
  user.UserId = "me";
  user.Attr.Currency.Trophy = 1200;
  Match3Config::SetGameType(EGameType::Pvp);

  relay = Server::Instance()->Relay;
  relay->LocalPlayerInfo.InitializeLocalPlayer();

  PlayerInfo card{.UserId = "peer", .Trophy = 1150, .CriticalDamage = 120, .EmoticonIds = {7, 8}};
  // Colour 1 gets skill 1 at level 2, and so on up to colour 5 with skill 5 at level 6.
  for (int colour = 1; colour <= 5; ++colour) {
    const auto skill = static_cast<EBlockSkillType>(colour);
    card.SkillTypes[static_cast<EBlockType>(colour)] = skill;
    card.SkillLevels[skill] = colour + 1;
  }
  peer.Identity.GameVersion = VmGameConfig::RelayGameVersion();
  peer.Identity.Properties = card.GetProperties();
}

void RelayTest::TearDown() {
  MatchTest::TearDown();
  client.reset();
}

int RelayTest::CountRequests(std::string_view path, std::string_view text) const {
  return std::ranges::count_if(gameServer->Requests, [&](const auto& request) {
    return request.Url.ends_with(path) && Contains(request.Body, text);
  });
}

void RelayTest::ConnectPeer() {
  peer.Connect();
  RunFor(0.05);
}

void RelayTest::HostPeer() {
  ConnectPeer();
  ASSERT_TRUE(Await(relay->CreatePrivateRoom()));
  RunFor(0.05);
  // This id matches only if the room just created was the test's first successful match request.
  peer.JoinRoom("m1");
  RunFor(0.05);
}

void RelayTest::JoinPeer() {
  ConnectPeer();
  peer.CreateRoom("theirs", {.Properties = {{"GT", 1}, {"RD", 7}, {"RHL", 3}, {"RHH", 3}}},
                  {"pvp_friend"});
  relay->JoinMatch("theirs");
  ASSERT_TRUE(RunUntil([&] { return relay->IsReadyForGame(); }));
}

void RelayTest::PlayAsGuest(EGameType type) {
  JoinPeer();
  RunFor(0.4);
  const auto deal = [] { return ProjectExtensionMethod::ToIntArray(BlockArranger().ArrangeV2()); };
  Match3::BridgeData = Match3BridgeData::ParseBridgeData(deal(), deal());
  StartMatch(type);
  // Drops the checks gathered while the match was set up, so that tests can compare the whole list
  // with what they cause themselves.
  hooks.Checks.clear();
  peer.Heard();
}

void RelayTest::PlayAsGuestAgainstTheHostile() {
  Testing::AllowError("");
  PlayAsGuest();
  StartWaves();
}

void RelayTest::PeerSends(WireList payload, uint8_t code) {
  peer.RaiseEvent(code, std::move(payload), EReceivers::Others);
  Step(3);
}

// Only lets the time pass: the test itself must then ask for the role with SetMasterClient.
void RelayTest::PeerFallsSilentAsMaster() {
  PeerSends(MasterStatusEvent::Create(1), RaiseEventIds::MasterStatus);
  RunFor(Backend::RoomService::MasterTakeOverSilenceSeconds);
}

}  // namespace Lumaris
