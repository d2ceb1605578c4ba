// The kinds of match that a room tells by its `MatchRules::GameTypeKey`, numbered as the game
// numbers its modes: the backend makes a room only as the kind of the match that it holds.
#pragma once

#include <cstdint>

namespace Velmora::MatchRules {

inline constexpr int32_t VersusGameType = 1, CoOpGameType = 2;

}  // namespace Velmora::MatchRules
