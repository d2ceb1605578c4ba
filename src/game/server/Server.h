// The game's one client of the game server: every endpoint of VelmoraServer, the login, the log
// lines, and the way to the realtime relay.
#pragma once

#include <functional>
#include <string>

#include "game/framework/singletons/Singleton.h"
#include "game/server/VelmoraServer.h"

namespace Lumaris {

class RelayServer;

/// The topics of `Server::SendLog`.
namespace ServerLogKey {
inline constexpr const char* LowMemory = "LowMemory";
inline constexpr const char* RefreshTokenError = "RefreshTokenError";
inline constexpr const char* GameStatus = "GameStatus";
inline constexpr const char* AppOpenedByPush = "AppOpenedByPush";
}  // namespace ServerLogKey

class Server : public Singleton<Server>, public VelmoraServer {
 public:
  Server();

  /// Null until `InitRelayServer`.
  Ref<RelayServer> Relay;
  /// Whether the login has succeeded in this run.
  bool UserInitialized = false;

  /// Logs in, unless that is done already.
  Task<ResponseData> Init(std::string platformName, std::string platformId, std::string token);
  void InitRelayServer(Ref<RelayServer> relay) { Relay = std::move(relay); }

  /// Sends a log line without waiting for the answer. Nothing before the login.
  void SendLog(std::string_view topic, std::string_view message);

  /// Repeats a request under the loading overlay until it succeeds (true) or the player gives up.
  Task<bool> RequestLoop(std::function<Task<ResponseData>()> action);
};

}  // namespace Lumaris
