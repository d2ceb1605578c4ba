// How the realtime code tells the player, and the game server's log, what has become of the link.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris::RelayNotices {

void LogStatus(std::string_view text);
/// A two-second notification.
void Notify(std::string_view textKey);
/// An alert with one button. The task ends when it has been closed, by the player or once
/// `closesWhen` holds.
Task<> Alert(std::string text, std::string titleKey = "POPUP_ALERT_TITLE",
             std::function<bool()> closesWhen = nullptr);
/// The same, once every other popup has been closed.
Task<> AlertAlone(std::string text, std::function<bool()> closesWhen = nullptr);

}  // namespace Lumaris::RelayNotices
