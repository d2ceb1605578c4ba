// The time that a solo event has left, as every screen words it.
#pragma once

#include <optional>

#include "game/events/solo/SoloEvent.h"

namespace Velmora {
class Text;
}  // namespace Velmora

namespace Lumaris::EventCountdown {

inline constexpr const char* EndedKey = "LOBBY_EVENT_SOLO_EVENT_END";

/// Seconds to wait before looking at the clock again; nothing once `moment` has come.
std::optional<double> NextLook(DateTime moment);
/// Writes the time left and gives the next look, or says that the event is over and gives nothing.
std::optional<double> Show(Ref<Text> text, const EventRow& edition);

}  // namespace Lumaris::EventCountdown
