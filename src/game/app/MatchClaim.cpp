#include "game/app/MatchClaim.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/Numbers.h"
#include "engine/Time.h"
#include "engine/lifetime/Owner.h"
#include "engine/tasks/Wait.h"
#include "game/app/GameManager.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/data/records/EventRecords.h"
#include "game/events/UserDataManager.h"
#include "game/events/solo/SoloEvent.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/time/TimeManager.h"
#include "game/match/Match3Config.h"
#include "game/match/ai/AISystem.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayServer.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/server/records/Diff.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {
namespace {

using EventType = StaticEvents::EventType;

int ReachedWave() { return WaveSystem::Instance()->LastGameWave + 1; }
int RemovedBosses() { return WaveSystem::Instance()->RemovedBossCount; }
std::string Token() { return ServerModel::Instance()->Token(); }

std::optional<int> eventGoldPaid;
std::string eventClaimRefusal;
std::optional<VersusSettlement> versusSettled;
std::optional<CoOpSettlement> coOpSettled;
/// The match of the last two-board claim, and whether its claim was answered before the backend
/// settled it: its result then waits for the record, which a screen that shows it asks for.
std::string lastClaimed;
bool isCoOpClaimed = false;
bool isSettlementAwaited = false;
/// The keys that the claim of a co-op answered before its settlement found the account with: the
/// settlement's pay is what the keys have grown by once its record has come.
int64_t coOpKeysBefore = 0;
/// The keys that a co-op claim's answer paid by its own diff, where its record of the match came
/// only later: they are the pay, which the account held already when the answer came, so that
/// what it grew by since was nothing.
std::optional<int> coOpKeysAnswered;
/// The last co-op claim went unanswered, and its answer has not been asked again for.
bool isCoOpClaimUnanswered = false;
/// The last two-board claim was answered before the backend settled its match, or its answer
/// carried no account that reads (lost, refused, cut short): the backend may have paid it all the
/// same, so what a settlement changes is asked for again at home.
bool isSettlementUnseen = false;

/// A claim's own answer, which holds the account as the backend left it and its record of matches.
bool CarriesTheAccount(const ResponseData& claim) {
  return claim.Success && claim.ResponseModels.Has("currency") && claim.ResponseModels.Has("match");
}

/// A claim that failed without the game server's refusal: a status with no code of the server's
/// (from a front that failed after the backend's work, say), an answer that nobody could read, or
/// none at all. The backend refuses with a code and then changes nothing, but such a claim may
/// have been paid all the same, and only the record of matches tells; its result waits for that
/// as for a claim answered before its match was settled, where it once showed nothing won over
/// what the backend had paid.
bool IsUnanswered(const ResponseData& claim) {
  return !claim.Success &&
         (claim.ErrorCode == 0 || claim.ErrorCode == EServerResponseCode::ParseError);
}

/// A claim that the backend carried out has its record written with its pay, so the first asks
/// for the record tell whether an unanswered one was; one that they do not find paid nothing that
/// this run knows of, and its result shows so, where it would wait for as long as it was up (home
/// goes on looking for it).
constexpr int UnansweredClaimRecordAsks = 2;
int unansweredRecordAsksLeft = 0;

/// As many as the history holds; an older one would not be shown anyway.
constexpr size_t MaxOwedRecords = 20;
std::vector<std::string> owedRecords;
/// The account that claimed them: another one signed in since owes none of them.
std::string owedTo;

/// How the game watches for the settlement of a match whose record is owed. The backend settles a
/// claim that waits as the room service sees who left, and the player's own going from the room,
/// its link's time-out say, may reach the service after the game's first ask at home, which takes
/// another way; at the latest the match is settled as its room closes, the room's keep time
/// (300 s) after a link's time-out. So the game asks at home soon, then less often, until the
/// record holds the match or the bound has passed since the last claim.
constexpr double FirstSettlementAskSeconds = 2;
/// A result that waits for its figures has them asked for sooner, and for as long as it waits:
/// the hold of a claim that the room service is about to settle, the other being heard again or
/// its link's time-out, is over within seconds.
constexpr double FirstResultAskSeconds = 1;
constexpr double LastSettlementAskSeconds = 15;
constexpr double SettlementWatchSeconds = 360;

/// The one watch for records of matches, which both the result and home wait on: one request at a
/// time, on one schedule.
Task<> settlementWatch;
/// On the unscaled clock: the end of the look at home, from the latest claim that it waits for,
/// and the watch's next ask, with the wait after it.
double settlementWatchUntil = 0;
double nextAskAt = 0;
double askInterval = FirstSettlementAskSeconds;
/// Result screens that wait for the settlement of the last versus claim.
int resultsWaiting = 0;

double WatchClock() { return Time::Now(EClock::Unscaled); }

std::string UserId() { return ServerModel::Instance()->UserInit.UserId; }

bool IsInHistory(std::string_view matchId) {
  return std::ranges::any_of(ServerModel::Instance()->UserInit.Match.Histories,
                             [&](const auto& history) { return history.MatchId == matchId; });
}

/// Its room undid it, nobody having played it: no record of it is to come.
bool IsUndone(std::string_view matchId) {
  return std::ranges::any_of(ServerModel::Instance()->UserInit.Match.Undone,
                             [&](const auto& undone) { return undone.MatchId == matchId; });
}

/// The match of the last two-board claim was undone.
bool isLastClaimUndone = false;

// What the game asks for of itself while it waits for a settlement is asked quietly: each ask
// fails alone, the next one is made all the same, and no alert of one comes over the result or
// the lobby. Told, a server that failed them put an alert over the result at every ask for as long
// as it stood, each with the ask held until the player closed it.

/// The record of matches, where a settlement shows first.
Task<> AskForTheHistories() {
  const Ref<Server> server = Server::Instance();
  co_await Server::AskQuietly(EServerApi::MatchHistories, server->GetMatchHistoriesParams(Token()));
}

/// What a settlement changes, besides the record of matches: the trophies, gold and keys, a
/// co-op's ticket (taken or given back) and the season pass.
Task<> AskForTheAccount() {
  const Ref<Server> server = Server::Instance();
  const std::string token = Token();
  co_await Server::AskQuietly(EServerApi::AttrCurrency, server->GetAttrCurrencyParams(token));
  co_await Server::AskQuietly(EServerApi::AttrCoopTicket, server->GetAttrCoopTicketParams(token));
  co_await Server::AskQuietly(EServerApi::AttrSeasonPass, server->GetAttrSeasonPassParams(token));
  // The lobby's pass shows its experience only as a delivery or a new season tells it.
  ObserverManager::Instance()->Notify(EObserverKey::LobbySeasonPassSeasonUpdated);
}

bool TakeTheSettlement(std::optional<int> coOpKeysPaid = std::nullopt);

bool IsResultWaiting() { return resultsWaiting > 0 && isSettlementAwaited; }

bool IsLookedForAtHome() { return IsMatchRecordOwed() && WatchClock() < settlementWatchUntil; }

bool IsWatchWanted() { return IsResultWaiting() || IsLookedForAtHome(); }

/// Asks for the record of matches while a result waits for its figures, and at home while one is
/// owed; once it holds them all, or the bound has passed, asks for the account. A match that
/// nobody settles (a co-op that its room undid, which gives the ticket back) has no record. The
/// schedule goes on while nothing is asked, away from home with no result waiting.
Task<> WatchForTheSettlements() {
  const std::string userId = UserId();
  // A claim or a result may come while the account is asked for.
  while (IsWatchWanted()) {
    while (IsWatchWanted()) {
      co_await WaitFor([] { return WatchClock() >= nextAskAt || !IsWatchWanted(); });
      if (WatchClock() < nextAskAt) break;
      nextAskAt = WatchClock() + askInterval;
      askInterval = std::min(askInterval * 2, LastSettlementAskSeconds);
      // Another account signed in meanwhile has no part in it.
      if (UserId() != userId) co_return;
      const bool isForTheResult = IsResultWaiting();
      if (!isForTheResult && !GameManager::Instance()->IsLobby()) continue;
      co_await AskForTheHistories();
      // A co-op's result shows the keys that the settlement paid, once they are asked for too.
      // Those of an unanswered claim that the record shows carried out are its answer's, kept
      // under its key and asked again for: the keys grown since count in whatever came meanwhile
      // from elsewhere (the account's other device), where they once were read so every time.
      if (isForTheResult && isCoOpClaimed && IsInHistory(lastClaimed) &&
          std::exchange(isCoOpClaimUnanswered, false)) {
        const ResponseData told = co_await Server::AskAgainQuietly(EServerApi::MatchClaimCoop);
        const int keys =
            told.Success ? Models::Diff::GetCoopKeyDiff(Models::Diff::Of(told.ResponseModels)) : 0;
        if (keys > 0) coOpKeysAnswered = keys;
      }
      if (isForTheResult && isCoOpClaimed && IsInHistory(lastClaimed)) {
        co_await Server::AskQuietly(EServerApi::AttrCurrency,
                                    Server::Instance()->GetAttrCurrencyParams(Token()));
      }
      if (!TakeTheSettlement() && isForTheResult && unansweredRecordAsksLeft > 0 &&
          --unansweredRecordAsksLeft == 0) {
        isSettlementAwaited = false;
      }
    }
    if (UserId() != userId) co_return;
    co_await AskForTheAccount();
  }
}

/// Starts the watch where none runs, its first ask `firstAsk` from now, or brings its next ask
/// forward to then at the latest, with the quicker of the two schedules from there.
void WatchSoon(double firstAsk) {
  const double askAt = WatchClock() + firstAsk;
  if (!settlementWatch.IsRunning()) {
    nextAskAt = askAt;
    askInterval = std::min(firstAsk * 2, LastSettlementAskSeconds);
    settlementWatch = Spawn(Owner::Run(), [] { return WatchForTheSettlements(); });
    return;
  }
  nextAskAt = std::min(nextAskAt, askAt);
  askInterval = std::min(askInterval, firstAsk * 2);
}

/// What an amount of the account grew by from `from` to `to`: what a settlement paid, read off the
/// wallet where its answer told nothing of it.
int GrownBy(int64_t from, int64_t to) { return SaturateToInt(std::max<int64_t>(to - from, 0)); }

/// The settlement of the last two-board claim, from the record of matches if it holds it now.
/// A co-op's keys are the claim's answer's where it held the record, else what the keys have
/// grown by since.
bool TakeTheSettlement(std::optional<int> coOpKeysPaid) {
  for (const Models::MatchHistory& history : ServerModel::Instance()->UserInit.Match.Histories) {
    if (history.MatchId != lastClaimed) continue;
    if (isCoOpClaimed) {
      const int64_t keys = ServerModel::Instance()->UserInit.Attr.Currency.CoopKey;
      coOpSettled = CoOpSettlement{
          SaturateToInt(history.MaxWave),
          coOpKeysPaid.value_or(coOpKeysAnswered.value_or(GrownBy(coOpKeysBefore, keys)))};
    } else {
      versusSettled = VersusSettlement{history.MatchResult, history.TrophyGain};
    }
    isSettlementAwaited = false;
    return true;
  }
  // A match that nobody played pays nothing, and has no record to wait for: its result waited for
  // one as long as it was up.
  if (!IsUndone(lastClaimed)) return false;
  isLastClaimUndone = true;
  isSettlementAwaited = false;
  return true;
}

/// A claim settled while its answer waited, in another request (the loser's word, the master's
/// report of its wave): the answer holds the account as that left it and a difference of nothing,
/// since its own request paid nothing. The lobby's arrival flies in what the account grew by over
/// the claim instead, as it does a claim paid in its own answer, where the top bar once showed the
/// new figures at once. The trophies are the record's, `trophiesPaid`, since the wallet's may have
/// grown meanwhile by trophies paid elsewhere; gold and keys have no record to read them from.
void CreditWhatASettlementElsewherePaid(const ResponseData& claim, const Models::Currency& before,
                                        int64_t trophiesPaid) {
  if (!claim.Success || Models::Diff::HasCurrency(Models::Diff::Of(claim.ResponseModels))) return;
  const Models::Currency& after = ServerModel::Instance()->UserInit.Attr.Currency;
  for (const auto [type, paid] :
       {std::pair(Models::Diff::Type::Trophy, GrownBy(0, trophiesPaid)),
        std::pair(Models::Diff::Type::Gold, GrownBy(before.Gold, after.Gold)),
        std::pair(Models::Diff::Type::CoopKey, GrownBy(before.CoopKey, after.CoopKey))}) {
    if (paid > 0) ServerModel::Instance()->Diff.Credit(type, paid);
  }
}

std::string MatchId() {
  if (Match3Config::AiPlay) return AISystem::Instance()->RoomName;
  const auto* room = RelayNetwork::CurrentRoom();
  return room ? room->Name : Server::Instance()->Relay->CurrentRoomName();
}

Task<ResponseData> PostTwoBoardClaim(bool won) {
  const auto session = UserDataManager::Instance();
  session->SetFriendMatch(IsFriendMatch());
  isSettlementUnseen = false;
  versusSettled.reset();
  coOpSettled.reset();
  isSettlementAwaited = false;
  isLastClaimUndone = false;
  coOpKeysAnswered.reset();
  isCoOpClaimUnanswered = false;
  lastClaimed = MatchId();
  isCoOpClaimed = Match3Config::IsCoOpMode();
  if (isCoOpClaimed) {
    session->SetCoOpResult(ReachedWave(), RemovedBosses());
    const Models::Currency before = ServerModel::Instance()->UserInit.Attr.Currency;
    const int64_t keysAtClaim = before.CoopKey;
    const ResponseData claim = co_await Server::Instance()->MatchClaimCoop(
        Token(), lastClaimed, ReachedWave(), RemovedBosses());
    // Only an answer that holds the record of this match is the claim's own: the wave that the
    // backend paid to, the last that the player was in the room for, and the keys it paid, which
    // the result shows and the lobby's arrival flies into the key box afterwards. One that waits
    // for play to be seen holds the account as it stands.
    coOpKeysBefore = ServerModel::Instance()->UserInit.Attr.Currency.CoopKey;
    int keys =
        claim.Success ? Models::Diff::GetCoopKeyDiff(Models::Diff::Of(claim.ResponseModels)) : 0;
    if (keys > 0) coOpKeysAnswered = keys;
    // Settled while its answer waited for the room service (the master's word of the wave that
    // it claims), the pay came in another request: the answer holds the record and the account
    // as it stands, and its diff nothing, so the keys are what the account's grew by over the
    // claim. Read off the diff alone, such a result showed "Co-op Key x0" over the keys paid.
    if (claim.Success && keys == 0) {
      keys = GrownBy(keysAtClaim, coOpKeysBefore);
    }
    isSettlementUnseen = !CarriesTheAccount(claim) || !TakeTheSettlement(keys);
    unansweredRecordAsksLeft = IsUnanswered(claim) ? UnansweredClaimRecordAsks : 0;
    isCoOpClaimUnanswered = IsUnanswered(claim);
    isSettlementAwaited = (claim.Success || IsUnanswered(claim)) && !coOpSettled;
    // A co-op match pays no trophies.
    if (coOpSettled) CreditWhatASettlementElsewherePaid(claim, before, 0);
    co_return claim;
  }
  if (!IsFriendMatch()) session->SetPvpResult(won, RemovedBosses());
  const Models::Currency before = ServerModel::Instance()->UserInit.Attr.Currency;
  const ResponseData claim = co_await Server::Instance()->MatchClaimPvp(
      Token(), lastClaimed, won ? "win" : "lose", RemovedBosses());
  // A claim that waits is answered with the account as it stands, which holds no record of this
  // match yet; one settled meanwhile, in another request, is answered with the record. A claim
  // that the game server refused paid nothing.
  isSettlementUnseen = !CarriesTheAccount(claim) || !TakeTheSettlement();
  unansweredRecordAsksLeft = IsUnanswered(claim) ? UnansweredClaimRecordAsks : 0;
  isSettlementAwaited = (claim.Success || IsUnanswered(claim)) && !versusSettled;
  if (versusSettled) CreditWhatASettlementElsewherePaid(claim, before, versusSettled->TrophyGain);
  co_return claim;
}

Task<ResponseData> ClaimTwoBoardMatch(bool won) {
  const std::string matchId = MatchId();
  const ResponseData claim = co_await PostTwoBoardClaim(won);
  NoteClaimed(matchId);
  co_return claim;
}

const Models::EventStanding& StandingIn(EventType type) {
  if (type == EventType::SupportTower) return ServerModel::Instance()->Solomode;
  return ServerModel::Instance()->Challenge;
}

Task<ResponseData> PostEventClaim(EventType type, int eventId) {
  const std::string& matchId = StandingIn(type).Unclaimed;
  const int64_t finished = TruncateToLong(TimeManager::UnixTimeStampNow());
  if (type == EventType::SupportTower) {
    return Server::Instance()->SolomodeMatchClaim(Token(), eventId, matchId, RemovedBosses(),
                                                  ReachedWave(), finished);
  }
  const auto* challenge = SoloModeManager::Instance()->ChallengeOfThisMatch();
  const int playTime = challenge ? challenge->PlayTime() : 0;
  return Server::Instance()->ChallengeMatchClaim(Token(), eventId, matchId, RemovedBosses(),
                                                 playTime, finished);
}

/// An event's claim that failed without the game server's refusal may have been paid all the
/// same: the event's record tells, as the backend takes its match out of it in the same commit as
/// the pay. Its answer, kept under its key, then tells what it paid, and the claim is asked again
/// for it; only where that goes unanswered too is the gold what the account grew by since, which
/// counts in whatever came meanwhile from elsewhere (the account's other device, a held claim
/// that the backend settled in the while), where it once was read so every time. A run counted
/// only where it paid gold or moved the score (a claim that came after the standings were paid
/// has its ticket back, and counts for nothing). Asked as a versus claim's record is, twice at
/// the most: where neither ask is answered, or the record still holds the match, the result shows
/// nothing won, as it once did whatever the backend had paid, with no gold and no new record over
/// a run that was one.
Task<> LookWhetherAnUnansweredEventClaimWasPaid(EventType type, int edition, std::string matchId,
                                                int64_t goldBefore, int64_t scoreBefore) {
  const SoloEvent* event = SoloEvent::Find(type);
  for (int ask = 0; ask < UnansweredClaimRecordAsks; ++ask) {
    if (ask > 0) co_await WaitSeconds(FirstResultAskSeconds, EClock::Unscaled);
    if (!(co_await event->LoadQuietly(edition)).Success) continue;
    if (matchId.empty() || StandingIn(type).Unclaimed == matchId) co_return;
    const ResponseData told = co_await Server::AskAgainQuietly(
        type == EventType::SupportTower ? EServerApi::SolomodeMatchClaim
                                        : EServerApi::ChallengeMatchClaim);
    if (told.Success) {
      if (told.ResponseModels.Has("diff")) {
        eventGoldPaid = Models::Diff::GetGoldDiff(Models::Diff::Of(told.ResponseModels));
      }
      co_return;
    }
    if (!(co_await Server::AskQuietly(EServerApi::AttrCurrency,
                                      Server::Instance()->GetAttrCurrencyParams(Token())))
             .Success) {
      co_return;
    }
    const int grown = GrownBy(goldBefore, ServerModel::Instance()->UserInit.Attr.Currency.Gold);
    if (grown > 0 || StandingIn(type).Score != scoreBefore) eventGoldPaid = grown;
    co_return;
  }
}

Task<> ClaimEventMatch(EventType type) {
  SoloModeManager::Instance()->OnInGameEnd();
  if (type == EventType::SupportTower) {
    UserDataManager::Instance()->SetSingleSupportTowerResult(ReachedWave(), RemovedBosses());
  } else {
    UserDataManager::Instance()->SetSingleChallengeModeResult(ReachedWave(), RemovedBosses());
  }

  const int64_t oldScore = StandingIn(type).Score;
  eventGoldPaid.reset();
  eventClaimRefusal.clear();
  // A match begun before its event ended is claimed after the end as well, in the edition that it
  // was made in, even once the next one runs: the game server settles it, and a match that it
  // no longer takes has its ticket back by the rules of that edition.
  if (const int edition = SoloModeManager::Instance()->EditionOfThisMatch(); edition != 0) {
    const std::string matchId = StandingIn(type).Unclaimed;
    const int64_t goldBefore = ServerModel::Instance()->UserInit.Attr.Currency.Gold;
    PopupManager::Instance()->ShowLoading(false);
    const ResponseData claim = co_await PostEventClaim(type, edition);
    // A claim that counted carries what it paid; one that the backend took after the event's
    // standings were paid counts for nothing, its answer the event alone (and the ticket back).
    if (claim.Success && claim.ResponseModels.Has("diff")) {
      eventGoldPaid = Models::Diff::GetGoldDiff(Models::Diff::Of(claim.ResponseModels));
    } else if (IsUnanswered(claim)) {
      co_await LookWhetherAnUnansweredEventClaimWasPaid(type, edition, matchId, goldBefore,
                                                        oldScore);
    }
    PopupManager::Instance()->HideLoading();
    if (claim.ErrorCode == EServerErrorCode::EventNotOpen) eventClaimRefusal = claim.Message;
  }
  SoloModeManager::Instance()->UpdateEventModelUpdateTime(type);
  SoloModeManager::Instance()->SetLastSoloModeScoreDiff(
      type, static_cast<int>(WrappingSubtract(StandingIn(type).Score, oldScore)));
}

}  // namespace

const std::optional<CoOpSettlement>& CoOpSettled() { return coOpSettled; }

std::optional<int> EventGoldPaid() { return eventGoldPaid; }

std::string TakeEventClaimRefusal() { return std::exchange(eventClaimRefusal, {}); }

Task<> TakeInAWaitingSettlement() {
  if (!std::exchange(isSettlementUnseen, false)) co_return;
  // What a settlement changes: the trophies, gold and keys, a co-op's ticket, the season pass and
  // the record of matches.
  co_await AskForTheAccount();
  // Where the watch looks for a record, its next ask is this one, at home, on its schedule.
  if (settlementWatch.IsRunning() && IsLookedForAtHome()) {
    nextAskAt = WatchClock();
    co_return;
  }
  co_await AskForTheHistories();
}

const std::optional<VersusSettlement>& VersusSettled() { return versusSettled; }

bool IsSettlementAwaited() { return isSettlementAwaited; }

bool IsLastClaimUndone() { return isLastClaimUndone; }

Task<> AwaitSettlement() {
  if (!isSettlementAwaited) co_return;
  // Counted in the task's frame, which its caller's stop destroys.
  struct Waiting {
    Waiting() { ++resultsWaiting; }
    ~Waiting() { --resultsWaiting; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
  } waiting;
  WatchSoon(FirstResultAskSeconds);
  co_await WaitFor([] { return !isSettlementAwaited || !settlementWatch.IsRunning(); });
}

void NoteClaimed(std::string_view matchId) {
  if (owedTo != UserId()) owedRecords.clear();
  owedTo = UserId();
  if (matchId.empty() || IsInHistory(matchId)) return;
  if (std::ranges::find(owedRecords, matchId) != owedRecords.end()) return;
  if (owedRecords.size() == MaxOwedRecords) owedRecords.erase(owedRecords.begin());
  owedRecords.emplace_back(matchId);
  settlementWatchUntil = WatchClock() + SettlementWatchSeconds;
  WatchSoon(FirstSettlementAskSeconds);
}

bool IsMatchRecordOwed() {
  if (owedTo != UserId()) owedRecords.clear();
  std::erase_if(owedRecords, [](const std::string& matchId) {
    return IsInHistory(matchId) || IsUndone(matchId);
  });
  return !owedRecords.empty();
}

bool IsRecordLookedFor(std::string_view matchId) {
  return owedTo == UserId() && std::ranges::find(owedRecords, matchId) != owedRecords.end() &&
         !IsInHistory(matchId) && !IsUndone(matchId) && settlementWatch.IsRunning() &&
         WatchClock() < settlementWatchUntil;
}

bool IsFriendMatch() {
  const auto* room = RelayNetwork::CurrentRoom();
  return !GameConfig::LocalTest && room && !room->IsVisible;
}

Task<> ClaimMatchResult(bool won) {
  if (Match3Config::IsMultiGame()) {
    if (!GameConfig::LocalTest || Match3Config::AiPlay) co_await ClaimTwoBoardMatch(won);
  } else if (Match3Config::IsSingleSupportTower()) {
    co_await ClaimEventMatch(EventType::SupportTower);
  } else if (Match3Config::IsSingleChallengeMode()) {
    co_await ClaimEventMatch(EventType::ChallengeMode);
  }
}

}  // namespace Lumaris
