/*
 * Puts the current mode into the event's name, so callers pass only the step.
 */
#include "game/popups/matchmaking/MatchAnalytics.h"

#include "base/Text.h"
#include "game/match/Match3Config.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {

void LogMatchStep(std::string_view step) {
  const char* mode = Match3Config::IsCoOpMode() ? "co_op" : "battle";
  Analytics::LogEventToBoth(Format("lobby_{0}_{1}", mode, step));
}

}  // namespace Lumaris
