// The game client, wired up: its host, engine, device services, transports and embedded backend.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "driver/Driver.h"
#include "platform/Platform.h"
#include "platform/rooms/RoomClient.h"

namespace Velmora::Backend {
class GameServer;
class RoomService;
}  // namespace Velmora::Backend

namespace Lumaris {

struct ClientOptions {
  LaunchOptions Launch;
  bool IsHeadless = true;
  /// Zero fits the desktop, or is the reference size when headless.
  int Width = 0, Height = 0;
  std::optional<uint64_t> Seed;
  std::optional<int64_t> NowMs;
  LinkDelay Delay;
};

class Client {
 public:
  /// Throws `std::runtime_error` when the window or the profile cannot be opened.
  explicit Client(ClientOptions options);
  ~Client();

  /// Starts the boot sequence. Until then the scene is empty.
  void Launch();
  /// Plays until the window is closed.
  void Run();

  Host& GetHost() { return *_host; }
  Engine& GetEngine() { return *_engine; }
  Driver& GetDriver() { return *_driver; }
  /// Opened on first use, so that a client of another server keeps no database.
  Backend::GameServer& EmbeddedServer();

 private:
  void ConnectRooms();
  /// What the embedded server's database remembers of the device id, when it is in use.
  std::optional<std::string> EmbeddedDeviceId();

  ClientOptions _options;
  std::unique_ptr<Host> _host;
  std::unique_ptr<Backend::GameServer> _server;
  std::unique_ptr<Backend::RoomService> _rooms;
  std::unique_ptr<Engine> _engine;
  std::shared_ptr<SpoilingTransport> _network;
  std::unique_ptr<Driver> _driver;
};

}  // namespace Lumaris
