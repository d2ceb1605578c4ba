#include "backend/rules/Invitations.h"

#include "backend/rules/Accounts.h"
#include "backend/rules/Pace.h"
#include "backend/rules/Wallet.h"

namespace Velmora::Backend::Invitations {
namespace {

using Accounts::ETutorialLevel;

constexpr const char* InvitedReward = "dia=>50";
constexpr const char* InviterReward = "dia=>100";
/// The steps of the tutorial that are taught in a match; the deck change is taught in the lobby.
constexpr ETutorialLevel GuidedSteps[] = {ETutorialLevel::FirstGame, ETutorialLevel::GalaxyPower};

// What only the backend writes, in the account's private section.
constexpr const char* GuidedMatchKey = "guided_match";
constexpr const char* PlayedKey = "guided_played";
constexpr const char* WaitingKey = "invite_waiting";
/// Of an inviter: the friends' rewards that wait for a later day, and how many its day has paid.
constexpr const char* FriendsWaitingKey = "friends_waiting";
constexpr const char* FriendsPaidKey = "friends_paid";

Json ListIn(const Player& player, const char* key) {
  if (!player.Private().Has(key)) player.Private().Set(key, Json::Array());
  return player.Private()[key];
}

bool Contains(const Json& list, int64_t value) {
  return std::ranges::any_of(list.Items(),
                             [&](const Json& item) { return item.AsLong() == value; });
}

/// The guided steps that the backend has not yet seen played.
std::vector<int64_t> StepsAhead(const Player& player) {
  const Json played = player.Private()[PlayedKey];
  std::vector<int64_t> ahead;
  for (const ETutorialLevel step : GuidedSteps) {
    if (!Contains(played, static_cast<int64_t>(step))) ahead.push_back(static_cast<int64_t>(step));
  }
  return ahead;
}

Json Entry(const Context& context, const std::string& userId) {
  return Json::Object({{"user_id", userId}, {"created", context.Now}, {"reward", Json::Array()}});
}

/// The friend's entry in the inviter's list, which takes a friend once the backend has seen it
/// play, so that newcomers who only name an inviter cannot fill the list ahead of real friends.
/// Null past the list's bound.
Json ListedFriend(const Context& context, Player& inviter, const Player& friendPlayer) {
  Json invites = inviter.Invite()["invites"];
  if (Json entry = FindItem(invites, "user_id", friendPlayer.Id)) return entry;
  if (invites.Count() >= MaxInvitesListed) return {};
  Json entry = Entry(context, friendPlayer.Id);
  invites.Add(entry);
  inviter.Invite().Set("updated", context.Now);
  return entry;
}

/// Pays the friends' rewards that wait, in their order, as far as the inviter's day allows.
void PayFriendsWaiting(Context& context, Player& inviter) {
  const Json waiting = inviter.Private()[FriendsWaitingKey];
  int paid = 0;
  for (; paid < waiting.Count() && inviter.Private().GetLong(FriendsPaidKey) < FriendsPaidADay;
       ++paid) {
    const Json reward = waiting[paid];
    const Json entry = FindItem(inviter.Invite()["invites"], "user_id", reward.GetText("user_id"));
    if (entry) Wallet::MarkClaimed(context, entry["reward"], reward.GetLong("id"));
    Accounts::SendMailFrom(context, inviter, Accounts::EMail::FriendJoined, InviterReward,
                           reward["from"]);
    Increase(inviter.Private(), FriendsPaidKey, 1);
  }
  if (paid == 0) return;
  Json rest = Json::Array();
  for (int index = paid; index < waiting.Count(); ++index) rest.Add(waiting[index]);
  inviter.Private().Set(FriendsWaitingKey, rest);
}

void Pay(Context& context, Player& player, int64_t id) {
  const Json self = player.Invite()["self"];
  Wallet::MarkClaimed(context, self["reward"], id);
  Player* inviter = context.FindPlayer(self.GetText("user_id"));
  Accounts::SendMail(context, player, Accounts::EMail::Invited, InvitedReward, inviter);
  // Only the friends that the inviter's list has room for pay the inviter, so many a day.
  const Json entry = inviter ? ListedFriend(context, *inviter, player) : Json();
  if (!entry) return;
  // The inviter's day, as its own request would find it, so that a day that began since its last
  // request pays what waited for it first.
  Accounts::CatchUp(context, *inviter);
  ListIn(*inviter, FriendsWaitingKey)
      .Add(
          Json::Object({{"user_id", player.Id}, {"id", id}, {"from", Accounts::MailFrom(player)}}));
  PayFriendsWaiting(context, *inviter);
}

}  // namespace

void Record(Context& context, Player& newcomer, const std::string& inviterId) {
  const Player* inviter = context.FindPlayer(inviterId);
  if (!inviter || inviter == &newcomer) return;
  newcomer.Invite().Set("invited", true).Set("self", Entry(context, inviter->Id));
}

void NoteGuidedMatch(Player& player, const MatchRecord& match, int step) {
  player.Private().Set(GuidedMatchKey, Json::Object({{"id", match.Id}, {"step", step}}));
}

void NoteSettled(Context& context, const MatchRecord& match, Player& player) {
  const Json guided = player.Private()[GuidedMatchKey];
  if (guided.GetText("id") != match.Id) return;
  player.Private().Remove(GuidedMatchKey);
  // A match given up before any could have ended taught nothing. A lesson can be over, and its
  // match given up on the spot, sooner than a win can come, so the intro is left out here.
  if (context.Now - match.Started < Pace::SoonestVersusEndMs(context.Sheets, false)) return;
  Json played = ListIn(player, PlayedKey);
  if (!Contains(played, guided.GetLong("step"))) played.Add(guided.GetLong("step"));
  if (!StepsAhead(player).empty()) return;
  const Json waiting = player.Private()[WaitingKey].Clone();
  player.Private().Remove(WaitingKey);
  for (const Json& id : waiting.Items()) Pay(context, player, id.AsLong());
}

void StartDay(Context& context, Player& inviter) {
  inviter.Private().Set(FriendsPaidKey, 0);
  PayFriendsWaiting(context, inviter);
}

void Claim(Context& context, Player& player, int64_t id) {
  Require(!context.Sheets.Row("invite", id).IsNull(), Refusals::NoSuchItem);
  Require(player.Invite().GetBool("invited"), Refusals::NotEarned);
  const std::vector<int64_t> ahead = StepsAhead(player);
  if (ahead.empty()) return Pay(context, player, id);

  // The client claims as the last guided match's lesson ends, while that match is still played.
  const Json guided = player.Private()[GuidedMatchKey];
  const bool isLastUnderWay = ahead.size() == 1 && guided.GetLong("step", -1) == ahead.front() &&
                              player.Match().GetText("unclaimed") == guided.GetText("id");
  Require(isLastUnderWay, Refusals::NotEarned);
  Require(!Contains(player.Private()[WaitingKey], id) &&
              FindItem(player.Invite()["self"]["reward"], "id", id).IsNull(),
          Refusals::AlreadyClaimed);
  ListIn(player, WaitingKey).Add(id);
}

}  // namespace Velmora::Backend::Invitations
