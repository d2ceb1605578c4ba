// The relay against orbitile-backend as its own process: real sockets, tokens and web hooks.
#include <gmock/gmock.h>

#include "engine/assets/Template.h"
#include "engine/scene/Node.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/match/Match3Config.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/rooms/EnetRoomTransport.h"
#include "platform/rooms/RelayNetwork.h"
#include "realtime/RoomTestTools.h"
#include "support/BackendProcess.h"
#include "support/GameTest.h"

namespace Lumaris {
namespace {

using RealBackend = GameTest;

TEST_F(RealBackend, LetsInOnlyTheOwnerOfATokenAndStartsTheirQuickMatch) {
  const BackendProcess backend(profile.Path());
  options.Launch.ServerUrl = backend.Url;
  Open();
  RelayNetwork::Client().SetTransport(MakeEnetRoomTransport(backend.RoomsAddress));
  NetworkHelper::Initialize();
  ASSERT_TRUE(RunUntil(NetworkHelper::IsInternetAvailable, 1e6));
  Statics::Instance()->WarmUp();
  const Models::UserInit& user = ServerModel::Instance()->UserInit;
  const auto logIn = [&](const char* device) {
    Server::Instance()->UserInitialized = false;
    EXPECT_TRUE(Await(Server::Instance()->Init("guest", device, "")).Success);
    return std::pair(user.UserId, user.Token);
  };
  const auto [guestId, guestToken] = logIn("guest's device");
  const auto [hostId, hostToken] = logIn("host's device");
  DataSaver::Initialize(hostId);
  Await(Statics::Instance()->Init(false));

  const auto relay =
      Template::LoadResource("Server/RelayServer").Instantiate()->GetComponent<RelayServer>();
  Server::Instance()->InitRelayServer(relay);
  Match3Config::SetGameType(EGameType::CoOp);
  relay->LocalPlayerInfo.InitializeLocalPlayer();
  relay->JoinMatch("");
  ASSERT_TRUE(RunUntil(RelayNetwork::InRoom));

  Testing::RecordingClient guest(guestId, MakeEnetRoomTransport(backend.RoomsAddress));
  const auto answerTo = [&](bool sent) {
    guest.RoundTrip();
    guest.Poll(0);
    return guest.Heard().at(0);
  };
  guest.Identity.GameVersion = VmGameConfig::RelayGameVersion();
  guest.Identity.Properties = relay->LocalPlayerInfo.GetProperties();
  guest.Identity.Token = hostToken;
  EXPECT_EQ(answerTo(guest.Connect()), "disconnected AuthenticationFailed");
  guest.Identity.Token = guestToken;
  EXPECT_EQ(answerTo(guest.Connect()), "connected");
  EXPECT_THAT(answerTo(guest.JoinRandomRoom({"CoOp"}, "")), testing::EndsWith(" as 2"));

  EXPECT_TRUE(RunUntil([&] { return relay->IsReadyForGame(); }, 1));
  // The guest's card claims the host's id.
  EXPECT_EQ(relay->RemotePlayerInfo.UserId, guestId);
}

}  // namespace
}  // namespace Lumaris
