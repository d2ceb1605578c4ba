// The local game server: answers the client's requests and the room service's web hooks from a
// SQLite database and the sheets in content/. It knows no sockets. Any thread may call it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora {
class Json;
}

namespace Velmora::Backend {

struct Answer {
  int Status = 200;
  std::string Body;
};

/// What the game server tells the room service. The client reacts to the numbers.
enum class EHookResult {
  Ok = 0,
  MatchTypeOrIDOrUserIDError = 11,
  CreateRoomFailByMatchId = 13,
  NotMatchWithServer = 14,
  NotDefinedErrorOnCreate = 15,
  JoinMatchTypeOrIDOrUserIDError = 21,
  JoinRoomFailByMatchId = 22,
  NotDefinedErrorOnJoin = 24,
  NotEnoughTicketByHost = 25,
  NotEnoughTicketByGuest = 26,
  NotExistMatchIdUserId = 31,
  EventCodeError = 32,
  NotParamOnEventData = 33,
  CloseFailByMatchId = 33,
};

class GameServer {
 public:
  static constexpr size_t MaxBodyBytes = 64 * 1024;

  struct Options {
    /// The database file, made if missing. ":memory:" keeps nothing.
    std::filesystem::path Database = ":memory:";
    /// The folder of the sheets.
    std::filesystem::path Content;
    /// Whether the paths under /test/ are served.
    bool IsDev = false;
    /// Unix milliseconds. The system's clock when empty.
    std::function<int64_t()> Clock;
    /// Makes boxes, shops, ids and computer players repeat. Never feeds the signing key.
    std::optional<uint64_t> Seed;
  };

  /// Throws std::runtime_error if the database or the sheets cannot be read.
  explicit GameServer(Options options);
  ~GameServer();

  /// One HTTP request, in one transaction. Never throws.
  Answer Handle(std::string_view method, std::string_view path, std::string_view body);

  /// The user id that a session token stands for, if it is genuine and has not expired.
  std::optional<std::string> CheckToken(std::string_view token);

  // The web hooks. A room is named after its match id.

  EHookResult OnRoomCreate(std::string_view roomName, std::string_view userId);
  /// Call it for the second player's join, and for a rejoin too, which costs nothing.
  EHookResult OnRoomJoin(std::string_view roomName, std::string_view userId);
  /// A forwarded server check (event 102): an array of its id and its values.
  EHookResult OnRoomEvent(std::string_view roomName, std::string_view userId, const Json& check);
  EHookResult OnRoomClose(std::string_view roomName);

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace Velmora::Backend
