#include "driver/MatchProbe.h"

namespace Lumaris::MatchProbe {

// TODO(#7): read the boards.
Json Describe() { return {}; }
std::optional<Move> BestMove() { return {}; }

}  // namespace Lumaris::MatchProbe
