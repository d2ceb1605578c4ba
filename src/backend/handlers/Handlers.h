// One handler for each endpoint of the table, defined by topic in this folder. A handler gets a
// body whose keys have the table's types and a player whose token is good. It gives the members of
// its answer, to which the server adds the time and every section of the account that changed.
#pragma once

#include "backend/Context.h"

namespace Velmora::Backend {

class Request : public Context {
 public:
  using Context::Context;

  /// The player that the token names. Only on an endpoint with a `token` key.
  Player& Me() const { return *Sender; }
  std::string Text(std::string_view key) const { return Body.GetText(key); }
  int64_t Number(std::string_view key) const { return Body.GetLong(key); }
  /// Refuses the request unless the number is between 0 and `most`.
  int64_t Count(std::string_view key, int64_t most) const {
    Require(Number(key) >= 0 && Number(key) <= most, Refusals::BadInput);
    return Number(key);
  }

  Json Body;
  Player* Sender = nullptr;
  /// Set by a claim that waits only on what the room service is about to tell: its answer may
  /// wait a moment for that, so that it holds what the claim was paid.
  std::string HeldMatchId;
};

/// What a claim answers: the account as it stands, with the player's match and co-op ticket.
Json ClaimAnswer(const Player& player);

#define VELMORA_DECLARE_HANDLER(id, name, ...) Json Handle##name(Request& request);
VELMORA_ENDPOINTS(VELMORA_DECLARE_HANDLER)
#undef VELMORA_DECLARE_HANDLER

}  // namespace Velmora::Backend
