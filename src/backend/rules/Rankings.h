// The versus and co-op leader boards.
#pragma once

#include "backend/Context.h"

namespace Velmora::Backend::Rankings {

/// Enters the player's present trophies.
void RecordPvp(Context& context, const Player& player);
/// Keeps a pair's best wave. `host` and `guest` are cards.
void RecordCoop(Context& context, std::string_view matchId, const Json& host, const Json& guest,
                int64_t wave);

/// The client's `ranking` record: the best players, among a fixed field of computer players.
Json Boards(Context& context);

}  // namespace Velmora::Backend::Rankings
