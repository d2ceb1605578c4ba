#include "main/Client.h"

#include <malloc.h>

#include <random>

#include "backend/GameServer.h"
#include "base/Files.h"
#include "driver/SpoilingTransport.h"
#include "engine/Engine.h"
#include "engine/assets/Assets.h"
#include "engine/host/HeadlessHost.h"
#include "engine/host/WindowHost.h"
#include "game/Components.h"
#include "game/app/GameLoader.h"
#include "game/app/GameManager.h"
#include "game/app/InviteLinkReceiver.h"
#include "game/framework/app/GameStarter.h"
#include "game/framework/config/VmGameConfig.h"
#include "main/EmbeddedHttpTransport.h"
#include "main/EmbeddedRoomTransport.h"
#include "platform/ads/DesktopAds.h"
#include "platform/links/DesktopLinks.h"
#include "platform/push/DesktopNotifications.h"
#include "platform/rooms/EnetRoomTransport.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/signin/DesktopSignIn.h"

namespace Lumaris {
namespace {

constexpr const char* DatabaseFile = "backend.db";
constexpr const char* RoomsConfig = "config/RoomService.json";
/// Blocks from this size on are mapped apart and go back to the system when freed.
constexpr int LargeBlock = 128 * 1024;

/// By default the C library raises that size to the largest block freed so far, so that the
/// pictures, sheets and answers that loading makes and drops leave holes in the heap that stay
/// resident: some megabytes by the first match.
void ReturnLargeBlocks() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, LargeBlock);
  mallopt(M_TRIM_THRESHOLD, LargeBlock);
#endif
}

std::unique_ptr<Host> MakeHost(const ClientOptions& options) {
  if (!options.IsHeadless) {
    return std::make_unique<WindowHost>("Orbitile", options.Width, options.Height);
  }
  if (options.Width == 0) return std::make_unique<HeadlessHost>();
  return std::make_unique<HeadlessHost>(options.Width, options.Height);
}

}  // namespace

Client::Client(ClientOptions options) : _options(std::move(options)), _host(MakeHost(_options)) {
  ReturnLargeBlocks();
  if (_options.NowMs) _host->SetWallTimeMs(*_options.NowMs);
  if (!_options.Launch.Language.empty()) _host->SetLanguage(_options.Launch.Language);
  Platform::Start(_options.Launch);

  _engine = std::make_unique<Engine>(*_host, _options.Seed.value_or(std::random_device()()));
  _engine->Polling.Subscribe(&Owner::Process(), Platform::Poll);
  RegisterGameComponents();

  _network = std::make_shared<SpoilingTransport>(std::make_unique<EmbeddedHttpTransport>(
      [this]() -> Backend::GameServer& { return EmbeddedServer(); }));
  Platform::Install<HttpTransport>(_network);
  Platform::Install<AppleSignInService>(std::make_shared<DesktopAppleSignIn>());
  Platform::Install<FacebookService>(std::make_shared<DesktopFacebook>());
  Platform::Install<RewardedAdService>(std::make_shared<DesktopAds>());
  Platform::Install<PushService>(std::make_shared<DesktopPush>());
  Platform::Install<LocalNotificationService>(std::make_shared<DesktopLocalNotifications>());
  Platform::Install<ShareSheet>(std::make_shared<DesktopShareSheet>());
  Platform::Install<InviteLinkService>(std::make_shared<DesktopInviteLinks>(_options.Launch.Link));
  _driver = std::make_unique<Driver>(*_engine, *_host, *_network);
}

Client::~Client() {
  _engine->Quit();
  GameManager::EndRun();
  // What outlasts an app reset still ends with the program.
  GameLoader::GameLoaded = Sns::HasLogout = InviteLinkReceiver::HasAppOpenedByDynamicLinks = false;
  _engine.reset();
  RelayNetwork::Client().SetTransport(nullptr);
  Platform::Shutdown();
  _network.reset();
}

void Client::Launch() {
  ConnectRooms();
  GameStarter::Launch();
}

void Client::Run() {
  while (!_engine->HasQuit()) _engine->Step();
}

Backend::GameServer& Client::EmbeddedServer() {
  if (_server) return *_server;
  Backend::GameServer::Options server{
      .Content = Files::ExecutableFolder() / "content",
      .IsDev = VmGameConfig::Instance()->IsDev(),
      .Clock = [this] { return _host->WallTimeMs(); },
      .Seed = _options.Seed,
  };
  if (!Platform::ProfileFolder().empty())
    server.Database = Platform::ProfileFolder() / DatabaseFile;
  _server = std::make_unique<Backend::GameServer>(std::move(server));
  return *_server;
}

void Client::ConnectRooms() {
  // A room service named at launch wins over the configured one, as the game server's address does.
  std::string address = _options.Launch.RoomsAddress;
  if (address.empty()) {
    address = Json::Parse(Assets::Read(RoomsConfig).value_or("")).GetText("address");
  }
  if (!address.empty()) {
    return RelayNetwork::Client().SetTransport(MakeEnetRoomTransport(address), _options.Delay);
  }
  _rooms = std::make_unique<Backend::RoomService>(EmbeddedServer());
  RelayNetwork::Client().SetTransport(std::make_unique<EmbeddedRoomTransport>(*_rooms),
                                      _options.Delay);
}

}  // namespace Lumaris
