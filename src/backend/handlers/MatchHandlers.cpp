// Creating, relaying and claiming versus and co-op matches; statistics and rankings.
#include "backend/handlers/Handlers.h"
#include "backend/rooms/RoomService.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Bots.h"
#include "backend/rules/Invitations.h"
#include "backend/rules/Matches.h"
#include "backend/rules/Rankings.h"
#include "backend/rules/Wallet.h"
#include "backend/store/Calendar.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "protocol/MatchRules.h"

namespace Velmora::Backend {
namespace {

using EStatus = MatchRecord::EStatus;

constexpr int64_t MatchLifetimeMs = 30 * Calendar::DayMs;
/// A host's latest matches, as many as the history shows, which are kept whatever their state, so
/// that a second claim of one still gets its answer; of its older ones only those that someone may
/// still claim stay. Without a bound, making and leaving a match against the computer again and
/// again would fill the store for the month that matches are kept.
constexpr int FinishedMatchesKept = 20;
/// Of the matches older than they are kept, those that one making a match forgets.
constexpr int OldMatchesForgottenAtOnce = 16;
constexpr int PowerOfTen(int exponent) { return exponent == 0 ? 1 : 10 * PowerOfTen(exponent - 1); }
/// Every number of the digits that a friend types, none with a leading 0.
constexpr int FirstRoomNumber = PowerOfTen(MatchRules::RoomNumberDigits - 1);
constexpr int LastRoomNumber = PowerOfTen(MatchRules::RoomNumberDigits) - 1;
constexpr int RoomNumberDraws = 100;
constexpr int AiTrophySpread = 30;
/// The highest class that the client's matchmaking hands to the computer when nobody comes.
constexpr const char* DefaultAiMatchableMaxLevel = "12";
/// How soon after the master's word that the other's goal fell a win claim is an honest master's,
/// whose match ended on its screen with that word.
constexpr int64_t FreshFallMs = 3'000;

void ReadType(const Request& request, MatchRecord& match) {
  const std::string type = request.Text("match_type");
  match.IsCoop = type.starts_with("coop");
  match.IsWithFriend = type.ends_with("_friend");
  Require(match.Type() == type, Refusals::BadInput);
}

/// Refuses the request rather than search on when the numbers are nearly all taken.
std::string FreeRoomNumber(Request& request) {
  for (int draw = 0; draw < RoomNumberDraws; ++draw) {
    std::string number = std::to_string(request.Random.Between(FirstRoomNumber, LastRoomNumber));
    if (!MatchRecord::FindByNumber(request.Db, number)) return number;
  }
  throw Refusals::LimitReached;
}

/// Whether the client teaches in this match against the computer, by the account's progress: the
/// first game is a versus one, and the galaxy power is taught in either kind.
bool IsTutorialMatch(const Player& player, const MatchRecord& match) {
  using Accounts::ETutorialLevel;
  const ETutorialLevel level = Accounts::TutorialLevel(player);
  return level == ETutorialLevel::GalaxyPower ||
         (level == ETutorialLevel::FirstGame && !match.IsCoop);
}

/// Whether nobody can play, claim or rejoin the match any more: it was withdrawn, each of its
/// players has been paid, or it waits for a second player in a room that its host has given up,
/// as every waiting match but the one it makes now is.
bool IsFinished(const MatchRecord& match) {
  switch (match.Status) {
    case EStatus::Cancelled:
    case EStatus::Waiting: return true;
    case EStatus::Started:
      return match.HasSettled(match.HostId) &&
             (match.IsAgainstAi || match.HasSettled(match.GuestId()));
  }
  return false;
}

/// Keeps the host's latest matches, and of the older ones those that someone may still claim.
void ForgetFinishedMatches(Request& request) {
  const std::vector<Json> older = request.Db.Run(
      "SELECT id FROM matches WHERE json_extract(document, '$.host_id') = ? "
      "ORDER BY created DESC LIMIT -1 OFFSET ?",
      {request.Me().Id, FinishedMatchesKept});
  for (const Json& row : older) {
    const auto match = MatchRecord::Find(request.Db, row.GetText("id"));
    if (match && IsFinished(*match)) {
      request.Db.Run("DELETE FROM matches WHERE id = ?", {match->Id});
    }
  }
}

MatchRecord OwnMatch(Request& request) {
  auto match = MatchRecord::Find(request.Db, request.Text("match_id"));
  Require(match.has_value(), Refusals::NoSuchMatch);
  Require(match->Has(request.Me().Id), Refusals::NotYourMatch);
  return *match;
}

/// The computer stands in only for a player of a low class, which follows from the account's own
/// trophies: a client of any other class searches on for a person.
bool IsOfferedTheComputer(const Request& request, const Player& player) {
  const int most =
      ToInt(request.Sheets.Setting("ai_matchable_max_level", DefaultAiMatchableMaxLevel));
  return request.Sheets.ClassOf(player.Trophy()).GetInt("id") <= most;
}

/// The bounds of the player's class by trophies: the game picks the computer's strength by the
/// class of the computer's trophies, which must be the player's own.
std::pair<int, int> ClassBounds(const Catalog& sheets, int64_t trophy) {
  int low = 0;
  for (const Json& row : sheets.Rows("user_class")) {
    const int high = SaturateToInt(row.GetLong("trophy"));
    if (high >= trophy) return {low, high};
    low = high + 1;
  }
  return {low, std::numeric_limits<int>::max()};
}

/// Towers of the player's own collection at the player's levels, drawn afresh for each match.
Json DeckFromTheCollectionOf(Request& request, const Player& player) {
  std::vector<Json> owned;
  for (const Json& tower : player.Blocks().Items()) {
    if (request.Sheets.Row("block_skill", tower.GetLong("id"))) owned.push_back(tower);
  }
  Json deck = Json::Array();
  for (const Json& tower : request.Random.Draw(std::move(owned), Accounts::DeckSize)) {
    deck.Add(Json::Object({{"id", tower.GetLong("id")}, {"lv", tower.GetLong("lv")}}));
  }
  return deck;
}

Json MakeOpponent(Request& request, bool isTutorial) {
  const int trophy = SaturateToInt(request.Me().Trophy());
  const auto [low, high] = ClassBounds(request.Sheets, trophy);
  Json card = Bots::Make(request.Sheets, request.Random, 1, std::max(low, trophy - AiTrophySpread),
                         std::min(high, trophy + AiTrophySpread))[0];
  if (!isTutorial) {
    Json deck = DeckFromTheCollectionOf(request, request.Me());
    if (deck.Count() == Accounts::DeckSize) card.Set("match_deck", std::move(deck));
    return card;
  }
  std::vector<int> towers;
  for (const std::string& id :
       Split(request.Sheets.Setting("tutorial_ai_block_skills", "1,3,5,7,13"), ',')) {
    towers.push_back(ToInt(id));
  }
  return card.Set("match_deck", Bots::Deck(request.Sheets, towers, 0));
}

/// The claimer's win waits only for the other, still in the room, to bear out the master's word,
/// said a moment ago, that its goal fell: an honest master claims as that ends its match, and an
/// honest loser bears it out at the same moment.
bool WaitsOnlyForTheLoser(const Request& request, const MatchRecord& match,
                          const MatchRecord::WaitingClaim& waiting) {
  const std::string otherId = match.OtherThan(waiting.UserId).GetText("user_id");
  return waiting.HasWon && !match.AwaySince.contains(otherId) &&
         request.Now - match.GoalSaidFallenAt <= FreshFallMs &&
         std::ranges::find(match.GoalsSaidFallen, otherId) != match.GoalsSaidFallen.end();
}

/// The claimer's disconnect waits for the room service to tell of its departure, which it counts
/// in the room still: an honest client leaves the room before it claims, and the news of that
/// comes over its room link, which may lag the claim. A co-op claim waits for play, which no
/// departure brings, and for the report of its wave (below).
bool WaitsForItsOwnDeparture(const MatchRecord& match, const MatchRecord::WaitingClaim& waiting) {
  return !match.IsCoop && !waiting.HasWon && !match.AwaySince.contains(waiting.UserId);
}

/// A co-op claim of a wave beyond the master's last report waits for that report, which the
/// master's game sent through the room before it claimed, or for the claimer's going from the
/// room, which an honest game's comes as its result shows: either is a moment away.
bool WaitsForTheWavesReport(const MatchRecord& match, const MatchRecord::WaitingClaim& waiting) {
  return match.IsCoop && match.HasBeenPlayed && waiting.Wave > match.Wave;
}

Json Settle(Request& request, MatchRecord match, const Matches::Claim& claim) {
  Matches::Settle(request, match, request.Me(), claim);
  match.Save(request.Db);
  const MatchRecord::WaitingClaim* waiting = match.WaitingClaimOf(request.Me().Id);
  const bool isRoomOpen = !match.IsRoomClosed && match.RoomRun == request.RunId;
  if (waiting && isRoomOpen &&
      (WaitsOnlyForTheLoser(request, match, *waiting) || WaitsForItsOwnDeparture(match, *waiting) ||
       WaitsForTheWavesReport(match, *waiting))) {
    request.HeldMatchId = match.Id;
  }
  return ClaimAnswer(request.Me());
}

}  // namespace

/// Tickets are taken in a web hook, of which the client hears nothing until now.
Json ClaimAnswer(const Player& player) {
  return Wallet::Receipt(player)
      .Set("match", player.Match())
      .Set("coop_ticket", player.CoopTicket());
}

/// Forgets the oldest of the matches kept longer than matches are, settling first the side of any
/// player who never claimed one: else a loser who stayed away for the month escaped its defeat,
/// the trophies it cost and the lost streak, though its game would have claimed it as dropped at
/// any start. A match is made each time, so a few a time keep up with those that grow old.
void ForgetOldMatches(Request& request) {
  const std::vector<Json> old =
      request.Db.Run("SELECT id FROM matches WHERE created < ? ORDER BY created LIMIT ?",
                     {request.Now - MatchLifetimeMs, OldMatchesForgottenAtOnce});
  for (const Json& row : old) {
    if (auto match = MatchRecord::Find(request.Db, row.GetText("id"))) {
      Matches::SettleForgotten(request, *match);
    }
    request.Db.Run("DELETE FROM matches WHERE id = ?", {row["id"]});
  }
}

Json HandleMatchCreateV2(Request& request) {
  ForgetOldMatches(request);
  Matches::GiveUpWaiting(request, request.Me());
  ForgetFinishedMatches(request);
  MatchRecord match{.Id = request.Random.NewId('m'),
                    .Number = FreeRoomNumber(request),
                    // A friend's client moves to the region named here, which is where this
                    // backend's room service is, whatever the host's client said.
                    .Region = RoomService::Region,
                    .Created = request.Now,
                    .HostId = request.Me().Id};
  ReadType(request, match);
  match.Save(request.Db);
  request.Me().Private().Set("waiting_match", match.Id);
  return Json::Object({{"match_id", match.Id}, {"match_num", match.Number}});
}

Json HandleMatchTranslateV2(Request& request) {
  // Whoever has a friend room's number walks into its match, so numbers are not to be tried in
  // bulk: each lookup counts against the caller's network and its account, found or not.
  if (request.RoomLookups) {
    Require(request.Take(*request.RoomLookups, request.Caller) &&
                request.Take(*request.AccountLookups, request.Me().Id),
            Refusals::TooManyLookups);
  }
  const auto match = MatchRecord::FindByNumber(request.Db, Trim(request.Text("match_num")));
  Require(match.has_value(), Refusals::NoSuchMatch);
  return Json::Object(
      {{"match_id", match->Id}, {"match_type", match->Type()}, {"region", match->Region}});
}

Json HandleMatchCancel(Request& request) {
  MatchRecord match = OwnMatch(request);
  Require(Matches::CallOff(request, match, request.Me().Id), Refusals::WrongMatchState);
  match.Save(request.Db);
  return {};
}

Json HandleMatchAi(Request& request) {
  MatchRecord match = OwnMatch(request);
  Require(match.HostId == request.Me().Id, Refusals::NotYourMatch);
  // A guest may have come in just as the host gave up waiting.
  const std::string guestId = match.Status == EStatus::Started ? match.GuestId() : "";
  Matches::CallOffUnplayed(request, match);
  Require(match.Status == EStatus::Waiting, Refusals::WrongMatchState);
  // The match is of the type it was made as: a room between friends never turns into a match
  // against the computer, nor a co-op room into a versus one.
  Require(!match.IsWithFriend, Refusals::WrongMatchState);
  Require(request.Text("match_type") == match.Type(), Refusals::BadInput);

  Player& player = request.Me();
  const bool isTutorial = IsTutorialMatch(player, match);
  // One match at a time, as with a person: a player cannot play several against the computer at
  // once and claim them all, nor walk out of one unseen.
  Matches::SettleLeftover(request, player);
  const bool isFree = isTutorial && Matches::TakeFreeTutorialMatch(player);
  // A lesson is played against the computer whatever the class; any other match only by a class
  // that the matchmaking offers it to.
  Require(isFree || IsOfferedTheComputer(request, player), Refusals::WrongMatchState);
  if (!isFree) Matches::TakeTicket(request, match, player);
  player.Match().Set("unclaimed", match.Id);
  // Its record is to come now. Listed among the matches that their rooms undid (just above, for a
  // guest who came in, or as its room closed before), it stood beside that record as one that
  // would never have one.
  Matches::NoteUndone(match, player, false);
  // The computer's match is played in no room. Staying in this one with a guest who came in, or in
  // an earlier match's, the host could play on there a match undone for both, or settled as given
  // up, and the other's win would count for nothing.
  // A guest who came in has no match here now, and would play on alone against a board that
  // nobody defends, to a claim refused: it is taken out of this room, and its game says that the
  // match is over. Its start was undone, a co-op ticket given back. It goes first, so that its
  // game learns that before it sees the host go, which before play means a search that goes on.
  if (!guestId.empty()) request.Withdrawals.push_back({guestId, "", match.Id});
  request.Withdrawals.push_back({player.Id, ""});
  match.Status = EStatus::Started;
  match.Started = request.Now;
  match.IsAgainstAi = true;
  // The first game of the tutorial, which has no intro, is taken for one once: an account that
  // stays at its first step would otherwise claim every versus win so much sooner.
  match.IsFirstLesson =
      isFree && Accounts::TutorialLevel(player) == Accounts::ETutorialLevel::FirstGame;
  match.Host = player.Card();
  match.Guest = MakeOpponent(request, isTutorial);
  if (isTutorial) {
    Invitations::NoteGuidedMatch(player, match, static_cast<int>(Accounts::TutorialLevel(player)));
  }
  match.Save(request.Db);
  return Json::Object({{"ai", match.Guest.Clone().Set("critical", 100).Set("win_rate", 50)}});
}

Json HandleMatchRelay(Request& request) {
  MatchRecord match = OwnMatch(request);
  // The checks of a match in a room reach the backend through the room service, which saw who
  // sent them from that room; a client's word of them from outside is not taken.
  Require(match.IsAgainstAi, Refusals::WrongMatchState);
  Require(Matches::NoteCheck(request, match, request.Me().Id, request.Body["events"], true),
          Refusals::BadInput);
  match.Save(request.Db);
  return {};
}

Json HandleMatchClaimPvp(Request& request) {
  const MatchRecord match = OwnMatch(request);
  const std::string result = request.Text("match_result");
  Require(!match.IsCoop, Refusals::WrongMatchState);
  Require(result == "win" || result == "lose", Refusals::BadInput);
  return Settle(
      request, match,
      {.HasWon = result == "win", .BossesKilled = request.Count("boss_killed", Matches::MaxWave)});
}

Json HandleMatchClaimCoop(Request& request) {
  const MatchRecord match = OwnMatch(request);
  Require(match.IsCoop, Refusals::WrongMatchState);
  return Settle(request, match,
                {.Wave = request.Count("max_wave", Matches::MaxWave),
                 .BossesKilled = request.Count("boss_killed", Matches::MaxWave)});
}

Json HandleMatchClaimDc(Request& request) {
  Json own = request.Me().Match();
  const std::string id = request.Text("match_id");
  if (!id.empty() && own.GetText("unclaimed") == id && !MatchRecord::Find(request.Db, id)) {
    // The player stayed away for longer than matches are kept.
    own.Set("unclaimed", "");
    return ClaimAnswer(request.Me());
  }
  const MatchRecord match = OwnMatch(request);
  if (match.Status != EStatus::Started) return ClaimAnswer(request.Me());
  return Settle(request, match, {});
}

Json HandleMatchStatistics(Request& request) {
  return Json::Object({{"statistics", request.Me().Statistics()}});
}

Json HandleMatchStatisticsReset(Request& request) {
  Wallet::Pay(request, request.Me(), request.Sheets.Setting("reset_match_price", "dia=>100"));
  Player& player = request.Me();
  const Json statistics = Accounts::EmptyStatistics(request.Now);
  // The record starts over from the trophies held, the best that the new record has seen: set to
  // nothing, the profile showed best trophies below those in hand until the next versus.
  Json versus = statistics["pvp"];
  versus.Set("max_trophy", player.Trophy());
  player.Match().Set("statistics", statistics);
  return {};
}

Json HandleMatchHistories(Request& request) { return request.Me().Sections({"match"}); }

Json HandleRanking(Request& request) {
  return Json::Object({{"ranking", Rankings::Boards(request)}});
}

}  // namespace Velmora::Backend
