// What one request or web hook works with. It lives as long as its transaction.
#pragma once

#include <map>

#include "backend/Allowance.h"
#include "backend/Dice.h"
#include "backend/Refusal.h"
#include "backend/Signer.h"
#include "backend/rooms/RoomHooks.h"
#include "backend/store/Catalog.h"
#include "backend/store/Database.h"
#include "backend/store/Player.h"

namespace Velmora::Backend {

class Context {
 public:
  Context(Database& database, const Catalog& sheets, Dice& random, const Signer& tokens,
          int64_t now)
      : Db(database), Sheets(sheets), Random(random), Tokens(tokens), Now(now) {}

  // An account is read once, and whatever was changed in it is written back by `SavePlayers`.

  /// Null when there is no such account.
  Player* FindPlayer(const std::string& id);
  Player* FindByPlatform(std::string_view name, std::string_view id);
  Player& AddPlayer(const std::string& id, Json document);
  /// How others see the account (`Player::Card`), or null when there is none. An account that this
  /// request has not read is not read whole: of its document only what the card shows is taken
  /// from the store, which is all that a board of others needs.
  Json CardOf(const std::string& id);
  /// The `Player` stays readable until the request ends.
  void DeletePlayer(const Player& player);
  void SavePlayers();

  Database& Db;
  const Catalog& Sheets;
  Dice& Random;
  const Signer& Tokens;
  /// Unix milliseconds.
  const int64_t Now;
  /// This run of the backend. The room service runs in the same process, so no room outlives it.
  std::string RunId;
  /// Where an HTTP request came from; empty for a caller in the backend's own process.
  std::string Caller;
  /// How fast accounts may be made. None: as fast as asked.
  Allowance* NewAccounts = nullptr;
  /// How fast room numbers may be looked up, by network and by account. None: as fast as asked.
  /// Either both or neither.
  Allowance* RoomLookups = nullptr;
  Allowance* AccountLookups = nullptr;
  /// How many of a player's wins in a day over one who ended the match sooner than any versus can
  /// end by play pay their trophies and gold. A give-up is the giver's word against itself, which
  /// two accounts of one mind say at will, so such wins paid without bound were traded some 15,700
  /// an hour; paying none took the win's pay from every honest player whose opponent gave up in
  /// the first seconds. A few a day is what an honest player meets, and next to nothing beside the
  /// wins that playing each match to its soonest end pays, some 135 an hour.
  static constexpr int DefaultEarlyWinsPaidADay = 5;
  int EarlyWinsPaidADay = DefaultEarlyWinsPaidADay;
  /// Takes one of `allowance` at `Now` for `key`. The store's failing the transaction gives it
  /// back: a request that came to nothing spends nothing.
  bool Take(Allowance& allowance, std::string_view key);
  /// What `Take` took, to be given back.
  std::vector<std::pair<Allowance*, std::string>> Taken;
  /// The players that this request or hook saw go to another match, for the room service to take
  /// out of every other room once the transaction holds.
  std::vector<RoomWithdrawal> Withdrawals;
  /// A claim of this request's that waits on a match's room for a while, on the backend's clock:
  /// the match, and when its wait runs out, for the game server to settle it then, whatever the
  /// room service tells or does not tell meanwhile (`Matches::NoteTime`).
  struct Due {
    std::string MatchId;
    int64_t At = 0;
  };
  std::vector<Due> WaitsUntil;
  /// Who the room service, running in this process, last told of as silent in a room of two.
  /// None where no room service tells: a claim is then weighed by the hooks alone.
  const RoomSilences* Silences = nullptr;

 private:
  struct Loaded {
    Player Account;
    std::string Stored;
    bool IsDeleted = false;
  };

  std::map<std::string, Loaded> _players;
};

}  // namespace Velmora::Backend
