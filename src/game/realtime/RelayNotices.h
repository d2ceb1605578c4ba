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
/// A notification of what became of the other player's link (gone, back, left), which is news only
/// while the match is undecided: under the alert of the other's give-up, or over the result, it
/// would tell an older truth than what the player is looking at.
void TellOfPartner(std::string_view textKey, float seconds = 2);
/// That the other player has lost its connection, which stands for as long as it is true: until
/// the other is back (whose word takes its place), the match is decided or this one is out of the
/// room.
void TellOfPartnersLostLink();
/// The match has just been decided: a notification of the other's link that still stands goes.
void WithdrawPartnerTells();
/// An alert with one button. The task ends when it has been closed, by the player or once
/// `closesWhen` holds.
Task<> Alert(std::string text, std::string titleKey = "POPUP_ALERT_TITLE",
             std::function<bool()> closesWhen = nullptr);
/// The same, once every other popup has been closed.
Task<> AlertAlone(std::string text, std::function<bool()> closesWhen = nullptr);

}  // namespace Lumaris::RelayNotices
