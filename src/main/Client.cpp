#include "main/Client.h"

#include <malloc.h>
#include <unistd.h>

#include <random>
#include <span>

#include "backend/GameServer.h"
#include "backend/store/Database.h"
#include "base/Files.h"
#include "base/Log.h"
#include "driver/SpoilingTransport.h"
#include "engine/Engine.h"
#include "engine/assets/Assets.h"
#include "engine/host/HeadlessHost.h"
#include "engine/host/WindowHost.h"
#include "game/Components.h"
#include "game/app/GameLoader.h"
#include "game/app/GameManager.h"
#include "game/app/InviteLinkReceiver.h"
#include "game/app/ProfileNotices.h"
#include "game/framework/app/GameStarter.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/config/VmGameConfig.h"
#include "main/EmbeddedHttpTransport.h"
#include "main/EmbeddedRoomTransport.h"
#include "platform/Platform.h"
#include "platform/ads/DesktopAds.h"
#include "platform/device/Device.h"
#include "platform/links/DesktopLinks.h"
#include "platform/push/DesktopNotifications.h"
#include "platform/rooms/EnetRoomTransport.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/signin/DesktopSignIn.h"

namespace Lumaris {
namespace {

constexpr const char* DatabaseFile = "backend.db";
/// SQLite's companions of a database file, which belong to it and go where it goes.
constexpr const char* DatabaseCompanions[] = {"", "-wal", "-shm"};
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

/// Whether a profile's entry is there at all, even as a link that leads nowhere or round in a loop.
bool IsPresent(const std::filesystem::path& entry) {
  std::error_code error;
  return std::filesystem::symlink_status(entry, error).type() !=
         std::filesystem::file_type::not_found;
}

/// Whether the store can open what lies at `file`: nothing yet, or a file that the program may read
/// and write, through links or not. A folder, a fifo, which would hold the boot for good, a link
/// that leads nowhere or round in a loop, or a file of another owner cannot be.
bool IsOpenable(const std::filesystem::path& file) {
  if (!IsPresent(file)) return true;
  std::error_code error;
  const std::filesystem::file_status target = std::filesystem::status(file, error);
  return !error && target.type() == std::filesystem::file_type::regular &&
         access(file.c_str(), R_OK | W_OK) == 0;
}

/// Renames a damaged database and its companions to the first free `.damaged` name beside it, so
/// that nothing of it is lost and its stale log cannot reach the fresh one. A link is renamed
/// itself, never what it leads to.
void SetAside(const std::filesystem::path& file,
              std::span<const char* const> companions = DatabaseCompanions) {
  for (int attempt = 1;; ++attempt) {
    const std::string suffix = attempt == 1 ? ".damaged" : fmt::format(".damaged-{}", attempt);
    const std::filesystem::path aside = file.string() + suffix;
    if (IsPresent(aside)) continue;
    for (const char* companion : companions) {
      const std::filesystem::path from = file.string() + companion;
      if (!IsPresent(from)) continue;
      std::error_code error;
      std::filesystem::rename(from, aside.string() + companion, error);
      if (error)
        throw std::runtime_error(
            fmt::format("Can't set {} aside: {}", from.string(), error.message()));
    }
    return Log::Warning("[Client] {} was damaged and is now {}", file.string(), aside.string());
  }
}

/// A log or index beside the database that cannot be opened (a folder, a fifo, a link that leads
/// nowhere or round in a loop), as a game killed mid-write may leave damaged, is set aside on its
/// own: the store then opens as it was last written whole, which holds the account, rather than
/// failing the boot or holding it for good. The index goes with a log set aside, as it points
/// into it, and is made again.
void SetAsideBrokenCompanions(const std::filesystem::path& database) {
  const std::filesystem::path log = database.string() + DatabaseCompanions[1];
  const std::filesystem::path index = database.string() + DatabaseCompanions[2];
  const bool isLogBroken = !IsOpenable(log);
  if (!isLogBroken && IsOpenable(index)) return;
  constexpr const char* Alone[] = {""};
  if (isLogBroken) SetAside(log, Alone);
  if (IsPresent(index)) SetAside(index, Alone);
}

/// Whether this profile has seen an account through to its game: only a signed-in boot that has
/// its sheets notes the version it played.
bool HasPlayedHere() {
  return !Platform::Preferences().GetString(PreferenceKey::LastPlayedGameVersion).empty();
}

/// A damaged database, or one that cannot be opened, is set aside for a fresh one; on a full disk
/// the game goes on from a copy in memory. A database that no longer holds the account that played
/// here begins a new one too. The player is told of each at the boot.
std::unique_ptr<Backend::GameServer> OpenEmbeddedServer(Backend::GameServer::Options options) {
  const bool isKept = options.Database != ":memory:";
  if (isKept && IsOpenable(options.Database)) SetAsideBrokenCompanions(options.Database);
  if (isKept && !IsOpenable(options.Database)) {
    Log::Warning("[Client] The embedded server's store cannot be opened: {}",
                 options.Database.string());
    SetAside(options.Database);
    ProfileNotices::Add("PROFILE_DATABASE_DAMAGED");
    return std::make_unique<Backend::GameServer>(std::move(options));
  }
  try {
    auto server = std::make_unique<Backend::GameServer>(options);
    if (isKept && HasPlayedHere() && !server->LastDeviceId()) {
      Log::Warning("[Client] The embedded server's store holds no account of those played here");
      ProfileNotices::Add("PROFILE_ACCOUNT_LOST");
    }
    return server;
  } catch (const Backend::DatabaseError& error) {
    if (error.Fault == Backend::EStoreFault::Other) throw;
    Log::Warning("[Client] The embedded server's store failed: {}", error.what());
    if (error.Fault == Backend::EStoreFault::Damaged) {
      SetAside(options.Database);
      ProfileNotices::Add("PROFILE_DATABASE_DAMAGED");
    } else {
      options.SavesNothing = true;
      ProfileNotices::Add("PROFILE_DISK_FULL");
    }
  }
  return std::make_unique<Backend::GameServer>(std::move(options));
}

}  // namespace

Client::Client(ClientOptions options) : _options(std::move(options)), _host(MakeHost(_options)) {
  ReturnLargeBlocks();
  if (_options.NowMs) _host->SetWallTimeMs(*_options.NowMs);
  if (!_options.Launch.Language.empty()) _host->SetLanguage(_options.Launch.Language);
  Platform::Start(_options.Launch);
  ProfileNotices::Forget();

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
  Platform::Install(std::make_shared<Device::IdentifierRecord>(
      [this]() -> std::optional<std::string> { return EmbeddedDeviceId(); }));
  _driver = std::make_unique<Driver>(*_engine, *_host, *_network);
}

Client::~Client() {
  _engine->Quit();
  GameManager::EndRun();
  // What outlasts an app reset still ends with the program.
  GameLoader::GameLoaded = Sns::HasLogout = InviteLinkReceiver::HasAppOpenedByDynamicLinks = false;
  GameLoader::HasForgottenWhatTheStoreLost = false;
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
  // A disk that fills up in play is met as one full at the boot, and said at once.
  server.SavesNothingOnceFull = true;
  server.OnSavingStopped = [] { ProfileNotices::Tell("PROFILE_DISK_FULL"); };
  if (!Platform::ProfileFolder().empty())
    server.Database = Platform::ProfileFolder() / DatabaseFile;
  _server = OpenEmbeddedServer(std::move(server));
  return *_server;
}

std::optional<std::string> Client::EmbeddedDeviceId() {
  const std::filesystem::path& profile = Platform::ProfileFolder();
  // A client of another server keeps no database to ask.
  if (!_options.Launch.ServerUrl.empty() || profile.empty()) return std::nullopt;
  if (!_server && !IsPresent(profile / DatabaseFile)) return std::nullopt;
  return EmbeddedServer().LastDeviceId();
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
