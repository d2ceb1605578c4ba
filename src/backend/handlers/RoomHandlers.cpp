#include "backend/handlers/RoomHandlers.h"

#include "backend/rules/Accounts.h"
#include "backend/rules/Matches.h"
#include "backend/rules/Pace.h"
#include "base/Text.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "protocol/MatchingRange.h"

namespace Velmora::Backend {
namespace {

using EStatus = MatchRecord::EStatus;
using Result = RoomHookResult;

constexpr uint8_t ServerCheckCode = 102;
constexpr int32_t SurrenderCheck = 1004;
constexpr int32_t NewWaveCheck = 1006;
/// What the lobby of a friends' room adds to the name of its mode, as the match type does.
constexpr std::string_view FriendSuffix = "_friend";

/// Only the numbers of a check are read.
Json NumbersOf(const WireList& payload) {
  Json check = Json::Array();
  for (const WireValue& value : payload) {
    const int32_t* number = std::get_if<int32_t>(&value);
    check.Add(number ? Json(*number) : Json());
  }
  return check;
}

/// When the one who acts said it, as the room service placed it.
Matches::Said SaidIn(const RoomHookCall& call) {
  return {.RoomMs = call.RoomMs,
          .SinceOtherWentMs = call.SinceOtherWentMs,
          .OtherSilentMs = call.OtherSilentMs,
          .SinceDealtMs = call.SinceDealtMs,
          .OtherSinceRaisedMs = call.OtherSinceRaisedMs};
}

/// The other client builds the player's towers from its card, and a master reckons their hits by
/// it: a card of towers that the account does not own, or at levels that it has not reached,
/// would play them in the match all the same.
bool IsOwnCard(Context& context, const RoomHookCall& call) {
  const Player* player = context.FindPlayer(call.UserId);
  return player && (!call.Published || Accounts::IsOwnCard(context, *player, *call.Published));
}

/// The most that one match moves the trophies of an account of that many.
int64_t OneMatchsMove(const Context& context, int64_t trophy) {
  const Json rates = context.Sheets.ClassOf(trophy);
  return std::max({rates.GetInt("win") + rates.GetInt("win_max"), -rates.GetInt("lose"), 0});
}

/// The widest window that a client searches from an account of that many trophies: its client
/// may not yet have heard of the last match's pay, which can have moved the account into the next
/// class, whose window differs, so the window is the widest of any class within one match's move.
int64_t WidestWindow(const Context& context, int64_t trophy) {
  const std::string table = context.Sheets.Setting("matching_range", "");
  const int64_t move = OneMatchsMove(context, trophy);
  int64_t widest = 0;
  for (const int64_t seen : {trophy - move, trophy, trophy + move}) {
    const int level = context.Sheets.ClassOf(std::max<int64_t>(seen, 0)).GetInt("id");
    const MatchingRange window = MatchingRange::Of(table, level);
    widest = std::max<int64_t>({widest, window.Min, window.Max});
  }
  return widest;
}

/// Whether the guest's account is near enough the host's in trophies for the guest's matchmaking
/// to have found its room: within the widest window that the guest's client searches, and as much
/// again as one match moves each account's trophies, which a claim that waited on the room service
/// may have paid since its client last heard of them. The window that a joiner searches is its
/// client's word: one that searched every room met players of any standing, a high class strangers
/// of the lowest to win against.
bool IsWithinReach(const Context& context, const Player& host, const Player& guest) {
  const int64_t reach = WidestWindow(context, guest.Trophy()) +
                        OneMatchsMove(context, host.Trophy()) +
                        OneMatchsMove(context, guest.Trophy());
  return std::abs(host.Trophy() - guest.Trophy()) <= reach;
}

}  // namespace

int HandleVouch(Context& context, const std::string& userId, std::string& nickName,
                WireTable& properties) {
  const Player* player = context.FindPlayer(userId);
  if (!player) return 0;
  nickName = player->Profile().GetText("nickname");
  Accounts::PutOwnStanding(context, *player, properties);
  return 0;
}

int HandleRoomCreated(Context& context, const RoomHookCall& call) {
  const auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || match->HostId != call.UserId) return Result::MatchTypeOrIDOrUserIDError;
  if (match->Status != EStatus::Waiting) return Result::CreateRoomFailByMatchId;
  if (!IsOwnCard(context, call)) return Result::NotMatchWithServer;

  // The lobby decides who finds the room: a quick match's is named after its mode, where random
  // joins look, and a friends' match's after its type, where none do. So a match that pays
  // nothing cannot be laid before strangers who came to play for trophies.
  const std::string lowered = ToLower(call.Lobby);
  std::string_view lobby = lowered;
  const bool isFriendLobby = lobby.ends_with(FriendSuffix);
  if (isFriendLobby) lobby.remove_suffix(FriendSuffix.size());
  const bool isCoopLobby = lobby == "coop";
  if (!isCoopLobby && lobby != "pvp") return Result::LobbyIdError;
  if (isCoopLobby != match->IsCoop || isFriendLobby != match->IsWithFriend) {
    return Result::NotMatchWithServer;
  }
  // So does the kind of match that the room tells, which nobody changes after (`IsTelling`):
  // a returner rebuilds its match by it, and a maker that called a versus room a co-op had the
  // other's game build and play a co-op that neither claim could settle.
  const int32_t* kind =
      call.RoomProperties ? call.RoomProperties->FindAs<int32_t>(MatchRules::GameTypeKey) : nullptr;
  const int32_t matchKind = match->IsCoop ? MatchRules::CoOpGameType : MatchRules::VersusGameType;
  return kind && *kind == matchKind ? Result::Accepted : Result::NotMatchWithServer;
}

int HandleRoomJoined(Context& context, const RoomHookCall& call, bool isRejoin) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  Player* guest = context.FindPlayer(call.UserId);
  if (!match || !guest) return Result::JoinMatchTypeOrIDOrUserIDError;
  // The joiner's own refusal, which marks no room as over for others.
  if (!IsOwnCard(context, call)) return Result::NotDefinedErrorOnJoin;

  if (match->Status == EStatus::Started && match->Has(call.UserId)) {
    // One who has claimed, or given up, is done with the match.
    if (match->IsAgainstAi || match->HasClaimed(call.UserId)) return Result::JoinRoomFailByMatchId;
    Matches::NoteArrival(context, *match, call.UserId, call.RoomMs, call.SinceOtherWentMs);
    // A co-op partner whose claim is in has seen the match end and goes from its room for good:
    // nobody sends a returner the match now, nor plays it with it. Its return counts as play of
    // the wave that it comes back to, which it would have played on but for the end, and the room
    // service takes it out at once, so that its game claims what the room saw and tells the
    // player so, rather than play on alone a match that is over.
    const std::string otherId = match->OtherThan(call.UserId).GetText("user_id");
    if (isRejoin && match->IsCoop && match->HasClaimed(otherId)) {
      Matches::NotePlaying(context, *match, call.UserId);
      context.Withdrawals.push_back({.UserId = call.UserId, .FromMatchId = match->Id});
    }
    // A versus returner whose opponent lost while it was away was told nothing of it: the word
    // went out while its link was down, and it played on alone against a board that nobody
    // played. It is told now, as one who stayed is: a give-up in the loser's name, and the fall of
    // the loser's goal as a match that is over. So too where the loser is still in the room, on
    // its result, which offers nobody the match: told only as the loser went, the returner waited
    // through every try of its way back for a match that never came, about 45 s.
    if (isRejoin && !match->IsCoop && match->LoserId == otherId) {
      Matches::TellOfTheDefeat(context, *match, otherId);
    } else if (isRejoin && !match->IsCoop && match->LoserId == call.UserId &&
               match->HasClaimed(otherId)) {
      // A versus returner whose own goal fell while it was away, by the master's word, comes back
      // to a match that the master has claimed: nobody plays it with it any more, as for a co-op
      // partner above. Left in the room, it played on alone about 40 s against a board that
      // nobody played, until its own goal ended it. Taken out, its game claims the match as
      // dropped and reads the defeat that the other was paid the win for.
      context.Withdrawals.push_back({.UserId = call.UserId, .FromMatchId = match->Id});
    }
    match->Save(context.Db);
    return Result::Accepted;
  }
  Player* host = context.FindPlayer(match->HostId);
  if (!host || host == guest || isRejoin) return Result::JoinRoomFailByMatchId;

  // A quick versus match pays trophies, and its room is laid before strangers only for a search
  // to seat one: a newcomer that names it was told its number by its host, as between friends,
  // whose rooms pay nothing. So two accounts of one player could meet there by name and trade
  // wins without end, past every window a search keeps. The joiner's own refusal: the room waits
  // on for a search.
  const bool paysTrophies = !match->IsCoop && !match->IsWithFriend;
  if (paysTrophies && !call.IsRandomJoin) return Result::NotDefinedErrorOnJoin;

  // An earlier guest may have come and gone.
  Matches::CallOffUnplayed(context, *match);
  match->Save(context.Db);
  if (match->Status != EStatus::Waiting) return Result::JoinRoomFailByMatchId;

  for (Player* player : {host, guest}) Accounts::CatchUp(context, *player);
  if (paysTrophies) {
    // A room that lists trophies its host's account no longer has, beyond what a claim that waited
    // may have paid since the host signed in (older matches claimed since, say), is found by
    // searches that the host would turn away. Each would spend one of the joiner's few tries on
    // it, and a few such rooms, older than any that waits, would turn every search of their
    // trophies away, so that nobody there met anybody: it is over for newcomers.
    if (call.ListedTrophy &&
        std::abs(host->Trophy() - *call.ListedTrophy) > OneMatchsMove(context, host->Trophy())) {
      return Result::JoinRoomFailByMatchId;
    }
    // The joiner's own refusal: the room waits on for one whom the search would have brought.
    if (!IsWithinReach(context, *host, *guest)) return Result::NotDefinedErrorOnJoin;
  }
  if (!Matches::CanAfford(*match, *host)) return Result::NotEnoughTicketByHost;
  if (!Matches::CanAfford(*match, *guest)) return Result::NotEnoughTicketByGuest;
  Matches::Start(context, *match, *host, *guest);
  match->Save(context.Db);
  return Result::Accepted;
}

int HandleRoomEvent(Context& context, const RoomHookCall& call, uint8_t code,
                    const WireList& payload) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId)) return Result::NotExistMatchIdUserId;
  if (code != ServerCheckCode) return Result::EventCodeError;
  if (!Matches::NoteCheck(context, *match, call.UserId, NumbersOf(payload), call.IsMaster,
                          call.HasEveryoneSpoken, SaidIn(call))) {
    return Result::NotParamOnEventData;
  }
  match->Save(context.Db);
  return Result::Accepted;
}

bool IsCountedCheck(uint8_t code, const WireList& payload) {
  const int32_t* id = payload.empty() ? nullptr : std::get_if<int32_t>(&payload[0]);
  return code == ServerCheckCode && id && (*id == SurrenderCheck || *id == NewWaveCheck);
}

int HandleRoomLeft(Context& context, const RoomHookCall& call) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId)) return Result::NotExistMatchIdUserId;
  std::optional<Matches::UnofferedWait> unoffered;
  if (call.UnofferedMs) {
    unoffered = {*call.UnofferedMs, call.AnswererSilentMs, call.HeldBeforeMs,
                 call.IsUnofferedAlone};
  }
  Matches::NoteDeparture(context, *match, call.UserId,
                         {call.SilentMs, call.StayingSilentMs, call.SinceOtherWentMs, call.RoomMs},
                         unoffered);
  match->Save(context.Db);
  return Result::Accepted;
}

int HandleStayingHeard(Context& context, const RoomHookCall& call) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId)) return 0;
  Matches::NoteHeard(context, *match, call.UserId, call.RoomMs, call.SinceOtherWentMs);
  match->Save(context.Db);
  return 0;
}

int HandleRoomClosed(Context& context, const std::string& matchId) {
  auto match = MatchRecord::Find(context.Db, matchId);
  if (!match) return Result::CloseFailByMatchId;
  // A match that was never played is undone before what its waiting claims say is weighed.
  Matches::CallOffUnplayed(context, *match);
  Matches::NoteRoomClosed(context, *match);
  match->Number.clear();
  match->Save(context.Db);
  return Result::Accepted;
}

int HandleWaitOver(Context& context, const std::string& matchId) {
  auto match = MatchRecord::Find(context.Db, matchId);
  if (!match) return 0;
  Matches::NoteTime(context, *match);
  match->Save(context.Db);
  return 0;
}

bool IsTelling(uint8_t code, const WireList& payload) {
  const uint8_t* kind = payload.empty() ? nullptr : std::get_if<uint8_t>(&payload[0]);
  return code == MatchRules::MatchEventCode && kind && *kind >= MatchRules::FirstPlayEventKind;
}

bool IsTelling(const WireTable& changes) {
  return changes.Find(MatchRules::LowerActorHeartsKey) ||
         changes.Find(MatchRules::HigherActorHeartsKey) || changes.Find(MatchRules::GameTypeKey);
}

int HandleRoomGiveUp(Context& context, const RoomHookCall& call) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId) || match->IsAgainstAi || match->IsCoop) return 0;
  Matches::NoteGiveUp(context, *match, call.UserId, call.HasEveryoneSpoken, SaidIn(call));
  match->Save(context.Db);
  return 0;
}

int HandleRoomPlaying(Context& context, const RoomHookCall& call) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId) || match->IsAgainstAi || !match->IsCoop) return 0;
  Matches::NotePlaying(context, *match, call.UserId);
  match->Save(context.Db);
  return 0;
}

int HandleRoomEveryoneSpoken(Context& context, const RoomHookCall& call) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId) || match->IsAgainstAi) return 0;
  Matches::NoteEveryoneSpoken(context, *match, call.SinceDealtMs);
  match->Save(context.Db);
  return 0;
}

bool HandleRoomRelayed(Context& context, const RoomHookCall& call) {
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId) || match->IsAgainstAi) return false;
  // Events before the start are the loading of a match, which a refused join may still cut off.
  if (match->Status != EStatus::Started) return match->Status == EStatus::Waiting;
  // One player's play alone is no match: a client turns an opponent whose card it cannot play
  // against away before it says anything, and would otherwise lose the match by leaving it.
  if (!call.HasEveryoneSpoken) return true;
  Matches::NotePlay(context, *match, call.UserId, SaidIn(call));
  match->Save(context.Db);
  return false;
}

bool HandleRoomPropertiesSet(Context& context, const RoomHookCall& call, const WireTable& changes) {
  // The master decides the hearts, and both screens end the match when a goal has none, so nobody
  // else may set them: an honest client never does.
  if (!call.IsMaster) return false;
  auto match = MatchRecord::Find(context.Db, call.MatchId);
  if (!match || !match->Has(call.UserId)) return true;
  // The creator of the room, its lowest actor, is the host of the match.
  const std::pair<const char*, std::string> goals[] = {
      {MatchRules::LowerActorHeartsKey, match->HostId},
      {MatchRules::HigherActorHeartsKey, match->GuestId()}};
  const bool isByNewMaster =
      call.SinceTookRoleMs && *call.SinceTookRoleMs < Pace::FastestWalkMs(context.Sheets);
  for (const auto& [key, owner] : goals) {
    const int32_t* hearts = changes.FindAs<int32_t>(key);
    if (hearts && *hearts <= 0) {
      Matches::NoteGoalFallen(context, *match, owner, call.UserId, call.HasEveryoneSpoken,
                              SaidIn(call), isByNewMaster);
    }
  }
  match->Save(context.Db);
  return true;
}

}  // namespace Velmora::Backend
