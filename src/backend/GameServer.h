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

#include "backend/Allowance.h"
#include "backend/Context.h"
#include "backend/Refusal.h"
#include "backend/rooms/RoomHooks.h"

namespace Velmora::Backend {

struct Answer {
  int Status = 200;
  std::string Body;
};

class GameServer final : public IRoomHooks {
 public:
  static constexpr size_t MaxBodyBytes = 64 * 1024;
  /// Claims whose answers wait at once for the room service's word that settles them (see
  /// `Handle`), each on its caller's thread.
  static constexpr size_t MaxHeldClaims = 16;

  struct Options {
    /// The database file, made if missing. ":memory:" keeps nothing.
    std::filesystem::path Database = ":memory:";
    /// Reads the database but never writes to it: a copy in memory takes the changes.
    bool SavesNothing = false;
    /// Whether a disk that fills up while the store is open makes the server go on from a copy
    /// in memory, as `SavesNothing`, calling `OnSavingStopped` once; else such a request fails.
    bool SavesNothingOnceFull = false;
    std::function<void()> OnSavingStopped;
    /// The folder of the sheets.
    std::filesystem::path Content;
    /// Whether the paths under /test/ are served.
    bool IsDev = false;
    /// Unix milliseconds. The system's clock when empty.
    std::function<int64_t()> Clock;
    /// Makes boxes, shops, ids and computer players repeat. Never feeds the signing key.
    std::optional<uint64_t> Seed;
    /// How fast new accounts may be made from one network (the HTTP front names a caller by its
    /// IPv4 /24 or IPv6 /64), from all the /64s of one IPv6 /48 together, and from all together.
    /// A caller in this process has no address, and only the last bound. A line that its provider
    /// hands a /56 or a /48 has 256 /64s or more, enough to spend the bound in all at once and
    /// refuse every newcomer: the site's bound is two networks' worth.
    Rate NewAccountsPerAddress{.AtOnce = 10, .PerHour = 10};
    Rate NewAccountsPerSite{.AtOnce = 20, .PerHour = 20};
    Rate NewAccountsInAll{.AtOnce = 500, .PerHour = 2000};
    /// How fast one network, and one account, may look up room numbers: anyone with a friend
    /// room's number may walk into its match, so the numbers are not to be tried in bulk.
    Rate RoomLookups{.AtOnce = 30, .PerHour = 120};
    /// So, of all the /64s of one IPv6 /48 together, which a line may hold all of.
    Rate RoomLookupsPerSite{.AtOnce = 60, .PerHour = 240};
    /// How many wins a day over a player who gave up, walked out or went elsewhere before any
    /// versus could end pay their trophies and gold (`Context::EarlyWinsPaidADay`).
    int EarlyWinsPaidADay = Context::DefaultEarlyWinsPaidADay;
  };

  /// Throws a DatabaseError if the database cannot be read, std::runtime_error if the sheets.
  explicit GameServer(Options options);
  ~GameServer() override;

  /// One HTTP request, in one transaction. Never throws. `caller` is where it came from, or empty
  /// for a caller in this process. `key` names the request across its retries: a retry of one
  /// that changed something is answered as it was then, and nothing is done twice. A claim whose
  /// answer the room service is about to settle waits for that on the calling thread, for a few
  /// seconds at the most, without the server's lock: `onHold` is told, with true, as that wait
  /// begins, and with false as it ends, so that a caller that answers others on a few threads
  /// can let another thread take their work meanwhile.
  Answer Handle(std::string_view method, std::string_view path, std::string_view body,
                std::string_view caller = {}, std::string_view key = {},
                const std::function<void(bool)>& onHold = {});
  /// The error answer for a request that never got as far as `Handle`.
  Answer Refuse(const Refusal& refusal);
  /// The device id that the account to sign in last recorded, if any: for an embedded server's
  /// client that lost its own copy.
  std::optional<std::string> LastDeviceId();

  bool Authenticate(const std::string& userId, const std::string& token) override;
  bool HasAccount(const std::string& userId) override;
  void Vouch(const std::string& userId, std::string& nickName, WireTable& properties) override;
  int OnRoomCreated(const RoomHookCall& call) override;
  int OnRoomJoined(const RoomHookCall& call, bool isRejoin) override;
  int OnRoomLeft(const RoomHookCall& call) override;
  void OnStayingHeard(const RoomHookCall& call) override;
  int OnEvent(const RoomHookCall& call, uint8_t code, const WireList& payload) override;
  bool OnRelayed(const RoomHookCall& call, uint8_t code, const WireList& payload) override;
  void OnGiveUp(const RoomHookCall& call) override;
  void OnPlaying(const RoomHookCall& call) override;
  void OnEveryoneSpoken(const RoomHookCall& call) override;
  bool OnPropertiesSet(const RoomHookCall& call, const WireTable& changes) override;
  bool Weighs(uint8_t code, const WireList& payload) const override;
  bool Weighs(const WireTable& changes) const override;
  int OnRoomClosed(const std::string& matchId) override;
  std::vector<RoomWithdrawal> TakeWithdrawals() override;
  void OnTurn() override;
  void TellSilences(const std::vector<RoomSilence>& news, int64_t roomMs) override;

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace Velmora::Backend
