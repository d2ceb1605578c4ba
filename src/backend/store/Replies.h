// The answers of a player's latest requests that changed something, kept for a request whose answer
// was lost: to a time-out, a link that broke, or a server that stalled or stopped after its commit.
// The client sends it again under the same request key, and it is answered as it was then, with the
// account as it is now, so that nothing is charged or paid twice and the player still learns what
// was done.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/store/Database.h"
#include "protocol/Endpoint.h"

namespace Velmora::Backend::Replies {

/// How many of a player's latest answers are kept, whichever session sent them.
inline constexpr int KeptPerPlayer = 8;
/// Of how many of a player's latest sessions the latest answer is kept besides. A client sends one
/// request at a time and retries only the one that is out, its latest, but another device of the
/// account goes on meanwhile: kept by the account alone, a purchase whose answer one device lost
/// was pushed out by eight requests of the other and carried out again at its retry. A session
/// runs from a sign-in through the renewals of its token, which a client asks for before each
/// match and each ad.
inline constexpr int SessionsKeptPerPlayer = 8;
/// Of how many of a player's latest devices the latest answer is kept besides: a device that signs
/// in afresh begins a session each time, and eight sign-ins of the other device that each changed
/// the account pushed out the sessions' latest answers too, so that a purchase whose answer one
/// device lost was carried out again at its retry. A device is named by its sign-in.
inline constexpr int DevicesKeptPerPlayer = 8;
/// How long an answer is kept: as long as the session that sent it could send it again, and a
/// client whose session ran out meanwhile may still ask for it under the session it signs in to
/// anew. After that nothing can reach it, and an account left alone keeps none.
inline constexpr int64_t KeptMs = RequestAnswerKeptMs;
/// How many answers are kept of all players together. Past it the oldest answer of whoever holds
/// the most makes way, so that a crowd of accounts, each sending its own latest, cannot fill the
/// store: at the allowance of new accounts in all, 8 answers of some 16 KB each for every account
/// made within the keep time came to some 12 GB. A player's latest answer, the one that its
/// client may still be asking for again, makes way only once every holder is down to one and it
/// is the oldest of them all: after as many accounts as the bound each kept one since.
inline constexpr int KeptInAll = 50'000;
/// A longer key, or one of other letters, names no request: its request is served as one without.
inline constexpr size_t MaxKeyBytes = 64;

bool IsKey(std::string_view key);
/// What the request key, path and body together stand for: the same request however often it is
/// sent. Empty for a key that names no request. Of a request without a session, and of one kept
/// by a backend before answers were named by their account.
std::string NameOf(std::string_view key, std::string_view path, std::string_view body);
/// So, of a request sent in a session of `account`: named by the account and what the body asks
/// beside its session, so that a key never reaches another account's answer, and a client whose
/// session ran out while the answer was lost reaches it under the session that it signed in to
/// anew, rather than having it carried out twice.
std::string NameOf(std::string_view key, std::string_view path, std::string_view account,
                   const Json& body);

/// The answer given to the request of that name, if it was carried out and its answer is kept.
std::optional<Json> Find(Database& db, const std::string& name);
/// So, of a request that deleted the account that sent it, as an unregistering or a link does.
std::optional<Json> FindParting(Database& db, const std::string& name);
/// Keeps the answer for `KeptMs` from `now`, and of a player that the request did not delete only
/// while it is among the player's latest `KeptPerPlayer`, or the latest that its session sent of
/// the player's latest `SessionsKeptPerPlayer` sessions, or the latest that its device sent of the
/// player's latest `DevicesKeptPerPlayer` devices, and within `KeptInAll`: at most 24 a player.
/// Accounts are made only so fast, so those that a request deleted are few. Who sent a request: its
/// session, and the device whose sign-in began it.
struct Sender {
  std::string Session;
  std::string Device;
};
void Keep(Database& db, const std::string& playerId, const Sender& sender, const std::string& name,
          const Json& answer, int64_t now);

}  // namespace Velmora::Backend::Replies
