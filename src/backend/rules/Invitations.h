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
/// How many friends' rewards an inviter is paid in one of its days. The backend cannot tell a
/// newcomer that a script made and played through both guided matches from a friend, so 30 such
/// newcomers from 30 networks paid one inviter 3,000 diamonds in under a second, and eleven
/// networks filled its list in about a minute. Past this bound a friend's reward waits, in the
/// order the friends played, for the inviter's later days, so that an honest inviter loses none
/// of them, and a whole list takes twenty days to pay.
inline constexpr int FriendsPaidADay = 5;

/// On the account being made: the player of `inviterId` invited it.
void Record(Context& context, Player& newcomer, const std::string& inviterId);

/// The match against the computer that the player begins teaches the tutorial step `step`.
void NoteGuidedMatch(Player& player, const MatchRecord& match, int step);

/// The player's side of `match` has been settled. A guided match counts as played when it was
/// settled no sooner than any match can end with a fallen goal, and then pays what waited for it.
void NoteSettled(Context& context, const MatchRecord& match, Player& player);

/// The player's new day: the friends' rewards that waited for it are paid, as many as it pays.
void StartDay(Context& context, Player& inviter);

/// The invited player claims the reward `id`. It is paid once the backend has seen every guided
/// match played; one claimed while the last is being played waits for its end.
void Claim(Context& context, Player& player, int64_t id);

}  // namespace Velmora::Backend::Invitations
