// Making an account, and keeping it in step with the calendar.
#pragma once

#include "backend/Context.h"
#include "base/WireValue.h"

namespace Velmora::Backend::Accounts {

inline constexpr int DeckSize = 5;
inline constexpr const char* DeckNames[] = {"deck_1", "deck_2", "deck_3"};
inline constexpr int EmoticonSlots = 5;

Player& Create(Context& context, std::string_view platformName, std::string_view platformId);

/// Does what a new day or a new season brings, if one has begun since the player's last request.
void CatchUp(Context& context, Player& player);

void RenewDailyShop(Context& context, Player& player);
void NextSpecialOffer(Context& context, Player& player);
void ResetAds(Context& context, Player& player);
void StartSeason(Context& context, Player& player);
Json EmptyStatistics(int64_t now);

/// The player's counter of one kind of ad; null for a number that is no kind.
Json AdCounter(const Player& player, int64_t type);
/// The player's tickets and match in progress in one kind of solo event.
Json SoloState(const Player& player, int eventType);

/// The level tutorial that the account's "tutorial" entry has reached, as the client counts them:
/// the first game (0), the deck change (1), the galaxy power (2), all done (3).
enum class ETutorialLevel { FirstGame = 0, ChangeDeck = 1, GalaxyPower = 2, Done = 3 };
ETutorialLevel TutorialLevel(const Player& player);

/// Whether a card that a player published to the room service is the account's own: the towers of
/// its active deck by colour, their levels, and the critical damage that its towers' levels make.
/// A player that publishes none gives the other client nothing to build its towers from, and so
/// no match: that client leaves the room before it says anything there.
bool IsOwnCard(const Context& context, const Player& player, const WireTable& published);
/// Sets the user id, the emoticons and the standing among a player's published properties to the
/// account's own: its trophies, its class by them and its versus win rate, which the other client
/// shows of it.
void PutOwnStanding(const Context& context, const Player& player, WireTable& published);

/// Rows of the `message` sheet.
enum class EMail { Welcome = 1, Invited = 2, FriendJoined = 3 };
/// `sender` may be null. Mail that finds the box full waits for room.
void SendMail(Context& context, Player& player, EMail mail, std::string_view reward,
              const Player* sender = nullptr);
/// What a mail tells of its sender: its id, trophies and nickname as they stand now.
Json MailFrom(const Player& sender);
/// Mail from a sender as `MailFrom` told of it earlier, or from nobody when `from` is null.
void SendMailFrom(Context& context, Player& player, EMail mail, std::string_view reward,
                  const Json& from);
/// Drops expired mail and moves waiting mail into the room that this leaves.
void DeliverMail(const Context& context, Player& player);

/// The mail that has not expired and the notices not yet accepted, under the client's keys.
Json Mailbox(const Context& context, const Player& player);

}  // namespace Velmora::Backend::Accounts
