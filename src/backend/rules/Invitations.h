// Invitations between friends. What an invited newcomer and their inviter are paid follows what the
// backend itself saw of the newcomer's progress: the guided matches against the computer that it
// made for the account and saw played, never the tutorial level that the client keeps in its own
// store.
#pragma once

#include "backend/Context.h"
#include "backend/store/MatchRecord.h"

namespace Velmora::Backend::Invitations {

/// The friends that an inviter's list holds. Only those are paid for to the inviter.
inline constexpr int MaxInvitesListed = 100;

/// On the account being made: the player of `inviterId` invited it.
void Record(Context& context, Player& newcomer, const std::string& inviterId);

/// The match against the computer that the player begins teaches the tutorial step `step`.
void NoteGuidedMatch(Player& player, const MatchRecord& match, int step);

/// The player's side of `match` has been settled. A guided match counts as played when it was
/// settled no sooner than any match can end with a fallen goal, and then pays what waited for it.
void NoteSettled(Context& context, const MatchRecord& match, Player& player);

/// The invited player claims the reward `id`. It is paid once the backend has seen every guided
/// match played; one claimed while the last is being played waits for its end.
void Claim(Context& context, Player& player, int64_t id);

}  // namespace Velmora::Backend::Invitations
