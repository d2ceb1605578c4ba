#include "backend/GameServer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>

#include "backend/FairShare.h"
#include "backend/ThrottledLog.h"
#include "backend/handlers/Handlers.h"
#include "backend/handlers/RoomHandlers.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Matches.h"
#include "backend/store/Replies.h"
#include "base/Crypto.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "protocol/Endpoint.h"
#include "protocol/MatchRules.h"

namespace Velmora::Backend {
namespace {

constexpr size_t KeyBytes = 32;
constexpr size_t RunIdBytes = 8;
constexpr size_t MaxShortTextBytes = 256;
/// Texts that end up in an account are names and ids. These keys carry longer ones, which are only
/// read, cut to length or kept as a digest, but for a push service's token, some hundreds of bytes,
/// which the account keeps as it comes.
struct LongText {
  std::string_view Key;
  size_t MostBytes;
};
constexpr LongText LongTexts[] = {{"token", GameServer::MaxBodyBytes},
                                  {"platform_token", GameServer::MaxBodyBytes},
                                  {"identity_token", GameServer::MaxBodyBytes},
                                  {"payload", GameServer::MaxBodyBytes},
                                  {"aux", GameServer::MaxBodyBytes},
                                  {"message", GameServer::MaxBodyBytes},
                                  {"statiks", GameServer::MaxBodyBytes},
                                  {"push_token", 4 * 1024}};
constexpr int64_t MaxClockJumpSeconds = 10 * 366 * 24 * 3600;
/// A rate beyond any that is asked of the backend.
constexpr double Unbounded = 1e18;

Json Dispatch(EServerApi api, Request& request) {
  switch (api) {
#define VELMORA_ROUTE(id, name, ...) \
  case EServerApi::name: return Handle##name(request);
    VELMORA_ENDPOINTS(VELMORA_ROUTE)
#undef VELMORA_ROUTE
    case EServerApi::NotDefined: break;
  }
  throw Refusals::NoSuchPath;
}

bool IsWhole(const Json& value) { return value.IsNumber() && ParseLong(value.AsString()); }

size_t LongestText(const RequestKey& key) {
  const auto* found = std::ranges::find(LongTexts, key.Name, &LongText::Key);
  return found == std::end(LongTexts) ? MaxShortTextBytes : found->MostBytes;
}

bool IsOfKind(const Json& value, const RequestKey& key) {
  switch (key.Kind) {
    case EKeyKind::Text: return value.IsString() && value.AsString().size() <= LongestText(key);
    case EKeyKind::Integer: return IsWhole(value);
    case EKeyKind::Flag: return value.IsBool();
    case EKeyKind::IdList:
      return value.IsArray() && std::ranges::all_of(value.Items(), [](const Json& item) {
               return ParseLong(item.AsString()).has_value();
             });
    case EKeyKind::EventList:
      return value.IsArray() && std::ranges::all_of(value.Items(), [](const Json& item) {
               return item.IsString() || IsWhole(item);
             });
  }
  return false;
}

/// The endpoint's keys out of the body, each checked. Other keys are dropped.
Json ReadBody(const Endpoint& endpoint, std::string_view text) {
  const Json body = text.empty() ? Json::Object() : Json::Parse(text);
  Require(body.IsObject(), Refusals::BadInput);
  Json checked = Json::Object();
  for (const RequestKey& key : endpoint.Keys()) {
    if (key.IsOptional && !body.Has(key.Name)) continue;
    const Json value = body[key.Name];
    Require(IsOfKind(value, key), key.Name == "token" ? Refusals::BadToken : Refusals::BadInput);
    checked.Set(key.Name, value);
  }
  return checked;
}

Player* FindByToken(Context& context, std::string_view token) {
  const auto id = context.Tokens.Verify(Signer::EUse::Session, token, context.Now);
  return id ? context.FindPlayer(*id) : nullptr;
}

/// A refusal whose answer also tells the player how the account stands.
struct RefusalWithStanding {
  Refusal Refused;
  Json Standing;
};

/// Every section of the account and the mailbox, as the backend has them now.
Json Standing(const Request& request) {
  Json standing = request.Me().Sections();
  const Json mailbox = Accounts::Mailbox(request, request.Me());
  for (const auto& [key, list] : mailbox.Members()) standing.Set(key, list);
  return standing.Clone();
}

/// A request that sets a value of the account to what it names. One that found it set already
/// changed nothing, and is kept all the same: its retry, after another device of the account set
/// it otherwise meanwhile, would set it back over the other's, or be refused as a tutorial that
/// goes back.
bool SetsAValue(EServerApi api) {
  using enum EServerApi;
  constexpr EServerApi Setters[] = {KvPut,
                                    TowerDecksUpdate,
                                    TowerDecksActiveUpdate,
                                    AccountProfileNicknameUpdate,
                                    AccountInfoUpdate,
                                    AccountDevicePushTokenUpdate,
                                    EmoticonEnabledUpdate};
  return std::ranges::count(Setters, api) > 0;
}

Json Serve(EServerApi api, Request& request) {
  if (!request.Body.Has("token")) return Dispatch(api, request);
  request.Sender = FindByToken(request, request.Text("token"));
  Require(request.Sender != nullptr, Refusals::BadToken);
  // The client does not route this answer, so it would miss what a new day brings.
  if (api == EServerApi::Statik) return Dispatch(api, request);

  const Json before = request.Me().Sections().Clone();
  Accounts::CatchUp(request, request.Me());
  Json answer = Dispatch(api, request);
  const Json after = request.Me().Sections();
  for (const auto& [key, section] : after.Members()) {
    if (section != before[key]) answer.Set(key, section);
  }
  return answer;
}

int64_t SystemTime() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Bytes SigningKey(Database& database) {
  if (!database.Meta("key")) database.SetMeta("key", ToHex(Crypto::RandomBytes(KeyBytes)));
  std::optional<Bytes> key = FromHex(database.Meta("key").AsString());
  if (!key || key->size() != KeyBytes) {
    throw DatabaseError(EStoreFault::Damaged, "database: the key is damaged");
  }
  return *key;
}

/// Seeded, the rolls differ at every start on one database, or a repeated seed would repeat its
/// ids; unseeded, nobody can foresee them from those that ids and prizes show.
Dice DiceOfThisStart(Database& database, std::optional<uint64_t> seed) {
  const uint64_t starts = database.Meta("starts").AsLong();
  database.SetMeta("starts", starts + 1);
  if (!seed) return Dice();
  return Dice(*seed + starts * 0x9e3779b97f4a7c15);
}

}  // namespace

struct GameServer::State {
  explicit State(Options options)
      : Settings(std::move(options)),
        Db(Settings.SavesNothing ? Database::CopyInMemory(Settings.Database)
                                 : Database(Settings.Database)),
        Tokens(SigningKey(Db)),
        Random(DiceOfThisStart(Db, Settings.Seed)),
        LastTime(Db.Meta("time").AsLong()),
        ClockLead(Db.Meta("lead").AsLong()),
        StoredLead(ClockLead),
        Sheets(ReadSheets()),
        NewAccounts(Settings.NewAccountsPerAddress, Settings.NewAccountsInAll,
                    Allowance::MaxAddresses, Settings.NewAccountsPerSite),
        RoomLookups(Settings.RoomLookups, {.AtOnce = Unbounded, .PerHour = Unbounded},
                    Allowance::MaxAddresses, Settings.RoomLookupsPerSite),
        AccountLookups(Settings.RoomLookups, {.AtOnce = Unbounded, .PerHour = Unbounded},
                       std::nullopt) {}

  Catalog ReadSheets() {
    if (!Db.Meta("first_start")) Db.SetMeta("first_start", Now());
    return Catalog(Settings.Content, Db.Meta("first_start").AsLong());
  }

  /// Runs on from the last stored time when the host's clock is behind it. The lead over the
  /// host's clock, a development clock's moves included, is stored with the time: an answer tells
  /// the time without storing it, and a restart that ran on from the last stored time alone would
  /// stand behind what it told since, by as long as the backend went without a change.
  int64_t Now() {
    const int64_t host = Settings.Clock ? Settings.Clock() : SystemTime();
    ClockLead = std::max(ClockLead, LastTime - host);
    return LastTime = host + ClockLead;
  }

  /// Within a transaction, or alone.
  void StampTime(int64_t time) {
    Db.SetMeta("time", time);
    if (ClockLead != StoredLead) Db.SetMeta("lead", ClockLead);
  }

  /// Runs `work` in one transaction, which an exception rolls back. `isStampedAlways` stores the
  /// time even when nothing else changed, since the answer tells it.
  template <typename Work>
  auto Transact(Work work, std::string_view caller = {}, bool isStampedAlways = true) {
    TakeUntoldNews();
    try {
      return TransactOnce(work, caller, isStampedAlways);
    } catch (const DatabaseError& error) {
      if (error.Fault != EStoreFault::Full || !GoOnInMemory()) throw;
      // Rolled back in the file, the work is done again in the copy.
      return TransactOnce(work, caller, isStampedAlways);
    }
  }

  /// Whether the store was moved into memory, as its disk has filled up.
  bool GoOnInMemory() {
    if (!Settings.SavesNothingOnceFull || Settings.SavesNothing) return false;
    Log::Warning("[GameServer] The disk is full; nothing is saved from now on");
    Db = Db.CopyInMemory();
    Settings.SavesNothing = true;
    if (Settings.OnSavingStopped) Settings.OnSavingStopped();
    return true;
  }

  /// `at`, when given, is the time at which the work came, which may be before the last stored.
  template <typename Work>
  auto TransactOnce(Work& work, std::string_view caller, bool isStampedAlways,
                    std::optional<int64_t> at = std::nullopt) {
    Transaction transaction(Db);
    const int64_t changes = Db.Changes();
    Request request(Db, Sheets, Random, Tokens, at ? *at : Now());
    request.RunId = RunId;
    request.Caller = caller;
    request.NewAccounts = &NewAccounts;
    request.RoomLookups = &RoomLookups;
    request.AccountLookups = &AccountLookups;
    request.EarlyWinsPaidADay = Settings.EarlyWinsPaidADay;
    request.Silences = &Silences;
    Sheets.AdvanceTo(request.Now);
    try {
      auto result = work(request);
      if (!request.HeldMatchId.empty()) Held = {request.HeldMatchId, request.Me().Id};
      request.SavePlayers();
      const bool isStamped = isStampedAlways || Db.Changes() != changes;
      if (isStamped) StampTime(std::max(request.Now, LastTime));
      transaction.Commit();
      if (isStamped) StoredLead = ClockLead;
      for (Context::Due& due : request.WaitsUntil) Due.emplace(due.At, std::move(due.MatchId));
      if (!request.WaitsUntil.empty()) HasDue = true;
      if (!request.Withdrawals.empty()) {
        const std::lock_guard lock(WithdrawalsMutex);
        std::ranges::move(request.Withdrawals, std::back_inserter(Withdrawals));
        // Without a room service to take them, the oldest go: they are of rooms that nobody holds.
        if (Withdrawals.size() > MaxWithdrawals) {
          Withdrawals.erase(Withdrawals.begin(),
                            Withdrawals.end() - static_cast<ptrdiff_t>(MaxWithdrawals));
        }
        HasWithdrawals = true;
      }
      return result;
    } catch (const DatabaseError&) {
      // What the request took of an allowance is given back when the store fails it, though not
      // when it is refused: before, a newcomer refused for a full disk had spent its network's
      // account for the hour all the same.
      for (const auto& [allowance, key] : request.Taken) allowance->GiveBack(key, request.Now);
      throw;
    }
  }

  /// Runs a hook of the room service under the game server's lock; `onFailure` answers it where
  /// the store refuses or fails it.
  ///
  /// News (`isNews`) is what the room service tells, rather than asks: who went from a room, who
  /// stays in it and is heard, the master's word of a goal's hearts, a give-up passed on, a check
  /// that moves the match's pay (`IsCountedCheck`), and a room that closed. Each
  /// is told once and is the evidence of who left and who won, so news that the store could not
  /// take as it came (its disk full or failing) is kept, and taken at the time it came, before any
  /// other work and after the news before it, once the store takes it. Dropped, a departure told
  /// while the disk was full left its player in the room for the game server: the one who stayed
  /// and played on was counted as the one who left once it went after the match, and lost it.
  template <typename Work>
  int RunHook(int onFailure, Work work, bool isNews = false) {
    ++HooksWaiting;
    const std::lock_guard lock(Mutex);
    --HooksWaiting;
    const ScopeGuard told([this] { HookDone.notify_all(); });
    const int64_t at = Now();
    TakeUntoldNews();
    if (!isNews || (UntoldNews.empty() && !IsNewsHeld)) {
      try {
        // A question that changed nothing writes nothing: the room service asks on every entry
        // and check, a crowd as fast as its allowance lets it, and each time stored would be a
        // commit of the log's pages, which pile up towards a commit that writes them into the file
        // itself, under this lock.
        return Transact(work, {}, false);
      } catch (const DatabaseError& error) {
        if (!isNews) {
          TellStoreFault(error, fmt::format("[GameServer] A web hook failed: {}", error.what()));
          return onFailure;
        }
        TellStoreFault(error, fmt::format("[GameServer] A web hook failed: {}; it is kept to be "
                                          "taken again",
                                          error.what()));
      } catch (const Refusal& refusal) {
        Log::Warning("[GameServer] A web hook was refused: {}", refusal.Message);
        return onFailure;
      } catch (const std::exception& error) {
        Log::Error("[GameServer] A web hook failed: {}", error.what());
        return onFailure;
      }
    }
    if (UntoldNews.size() >= MaxUntoldNews) {
      NewsDropped.Tell(fmt::format("[GameServer] The store has taken none of {} hooks; the "
                                   "oldest is dropped",
                                   UntoldNews.size()),
                       Seconds());
      UntoldNews.pop_front();
    }
    UntoldNews.push_back({std::function<int(Context&)>(std::move(work)), at});
    return onFailure;
  }

  /// Settles the matches whose claims wait no longer by the backend's clock, each as news that a
  /// failing store keeps: nothing else may come to settle them.
  void SettleDue() {
    std::vector<std::string> due;
    {
      const std::lock_guard lock(Mutex);
      const int64_t now = Now();
      while (!Due.empty() && Due.begin()->first <= now) {
        due.push_back(std::move(Due.begin()->second));
        Due.erase(Due.begin());
      }
      HasDue = !Due.empty();
    }
    for (const std::string& matchId : due) {
      RunHook(0, [matchId](Context& context) { return HandleWaitOver(context, matchId); }, true);
    }
  }

  /// Takes the kept news of the room service, oldest first, as far as the store takes it.
  void TakeUntoldNews() {
    while (!UntoldNews.empty() && !IsNewsHeld) {
      try {
        TransactOnce(UntoldNews.front().Work, {}, false, UntoldNews.front().At);
      } catch (const DatabaseError& error) {
        if (error.Fault == EStoreFault::Full && GoOnInMemory()) continue;
        return;
      } catch (const Refusal& refusal) {
        Log::Warning("[GameServer] A web hook was refused: {}", refusal.Message);
      } catch (const std::exception& error) {
        Log::Error("[GameServer] A web hook failed: {}", error.what());
      }
      UntoldNews.pop_front();
    }
  }

  Json AdvanceClock(std::string_view body) {
    const Json seconds = Json::Parse(body)["seconds"];
    Require(IsWhole(seconds) && seconds.AsLong() >= 0 && seconds.AsLong() <= MaxClockJumpSeconds,
            Refusals::BadInput);
    ClockLead += seconds.AsLong() * 1000;
    StampTime(Now());
    StoredLead = ClockLead;
    return {};
  }

  Json HoldNews(std::string_view body) {
    const Json hold = Json::Parse(body)["hold"];
    Require(hold.IsBool(), Refusals::BadInput);
    IsNewsHeld = hold.AsBool();
    TakeUntoldNews();
    return {};
  }

  Json Route(std::string_view method, std::string_view path, std::string_view body,
             std::string_view caller, std::string_view key) {
    Require(body.size() <= MaxBodyBytes, Refusals::TooLarge);
    if (path == "/ping" || path == "/maintenance") return Json::Object({{"status", true}});

    const Endpoint* endpoint = EndpointTable::FindByPath(path);
    const bool isClock = path == "/test/clock", isNewsHold = path == "/test/rooms/news";
    const bool isDevelopment = isClock || isNewsHold || (endpoint && endpoint->IsDevelopment());
    Require(isDevelopment ? Settings.IsDev : endpoint != nullptr, Refusals::NoSuchPath);
    Require(method == "POST", Refusals::WrongMethod);
    if (isClock) return AdvanceClock(body);
    if (isNewsHold) return HoldNews(body);

    const Json checked = ReadBody(*endpoint, body);
    if (endpoint->Api == EServerApi::TestStatikParse) Sheets = ReadSheets();
    const std::string wholeName = Replies::NameOf(key, path, body);
    try {
      return Transact(
          [&](Request& request) {
            request.Body = checked;
            const std::string name = NameOfRequest(request, key, path, wholeName);
            // A retry of a request carried out already: its answer was lost on the way.
            if (std::optional<Json> answer = Retold(request, {name, wholeName})) {
              return std::move(*answer);
            }
            const int64_t changes = Db.Changes();
            Json answer = Serve(endpoint->Api, request);
            // Only what changed something, or may set what another device changes, is kept: a
            // read asked again may answer anew.
            request.SavePlayers();
            if (!name.empty() && request.Sender &&
                (Db.Changes() != changes || SetsAValue(endpoint->Api))) {
              Replies::Keep(Db, request.Me().Id, SenderOf(request), name, answer, request.Now);
            }
            return answer;
          },
          caller);
    } catch (const Refusal& refusal) {
      if (refusal.Code != EServerErrorCode::RewardAlreadyClaimed) throw;
      // A client that offered the claim still, as one whose answer to it was lost elsewhere, learns
      // how the account stands with the refusal, and offers it no longer.
      const std::optional<Json> standing = Transact([&](Request& request) -> std::optional<Json> {
        request.Sender = FindByToken(request, checked.GetText("token"));
        if (!request.Sender) return std::nullopt;
        return Standing(request);
      });
      if (standing) throw RefusalWithStanding{refusal, *standing};
      throw;
    }
  }

  /// The session that sent the request, by the sign-in that it goes on from, and the device that
  /// signed in; a token issued before sessions were named so is its own session, and one of a
  /// sign-in that named no device its own device.
  static Replies::Sender SenderOf(const Request& request) {
    const std::string token = request.Text("token");
    const Json payload = request.Tokens.Read(Signer::EUse::Session, token, request.Now);
    std::string session = payload.GetText(SessionIdKey);
    if (session.empty()) session = token;
    const std::string device = payload.GetText(DeviceKey);
    return {session, device.empty() ? session : device};
  }

  /// What a request is kept and found by: in a session that holds, its account and what it asks
  /// beside the session, so that one whose session ran out while its answer was lost is told it
  /// again in the session signed in to since; else the whole request, `wholeName`.
  static std::string NameOfRequest(const Request& request, std::string_view key,
                                   std::string_view path, const std::string& wholeName) {
    if (wholeName.empty() || !request.Body.Has("token")) return wholeName;
    const std::optional<std::string> account =
        request.Tokens.Verify(Signer::EUse::Session, request.Text("token"), request.Now);
    return account ? Replies::NameOf(key, path, *account, request.Body) : wholeName;
  }

  /// The kept answer to the request of one of those names, the first that is kept: by its
  /// account, else as a backend before named it, with the account as it stands now, since others
  /// may have changed it meanwhile, and as a day or a season that began since makes it, as any
  /// request would show it; or none, also for a session that no longer holds. A request that
  /// deleted its own account is answered as it was, since there is no account to show.
  std::optional<Json> Retold(Request& request, const std::array<std::string, 2>& names) {
    if (names[1].empty() || !request.Body.Has("token")) return std::nullopt;
    if (!request.Tokens.Verify(Signer::EUse::Session, request.Text("token"), request.Now)) {
      return std::nullopt;
    }
    const auto kept = [&](auto find) -> std::optional<Json> {
      for (const std::string& name : names) {
        if (std::optional<Json> answer = find(Db, name)) return answer;
      }
      return std::nullopt;
    };
    if (std::optional<Json> parting = kept(Replies::FindParting)) return parting;
    std::optional<Json> answer = kept(Replies::Find);
    if (!answer) return std::nullopt;
    request.Sender = FindByToken(request, request.Text("token"));
    if (!request.Sender) return std::nullopt;
    Accounts::CatchUp(request, request.Me());
    request.SavePlayers();
    const Json standing = Standing(request);
    const Json sections = request.Me().Sections();
    const bool gaveMailbox = answer->Has("message");
    for (const auto& [key, value] : standing.Members()) {
      // The mailbox only where the answer gave it.
      if (gaveMailbox || sections.Has(key)) answer->Set(key, value);
    }
    return answer;
  }

  /// `standing` adds members to the answer.
  Answer Refuse(const Refusal& refusal, const Json& standing = Json::Object()) {
    const Json error =
        Json::Object({{"code", refusal.Code}, {"until", 0}, {"message", refusal.Message}});
    Json answer = standing.Clone();
    answer.Set("error", error).Set("time", Now());
    return {refusal.Status, answer.Dump()};
  }

  /// Answers a claim that waits only on what the room service is about to tell once that has
  /// settled it, or after `HeldClaimMs` of the backend's clock as it stands, without the lock
  /// meanwhile, `onHold` told as the wait begins and ends (so the HTTP front gives the work of
  /// the thread that waits to another of its own). Only `MaxHeldClaims` wait at once. A caller in
  /// this process is answered at once: the word that it would wait for comes from the same
  /// thread. Nor does a claim wait longer than as long again of the host's clock, so that a
  /// backend's clock that stands still, as a test's may, holds no thread for good. A claim looks
  /// for its settling every `HeldClaimLook`, and in the store only once the store has changed
  /// since it last looked, letting the room service's questions go first: woken at every request
  /// and hook, each of the places read its match at each, so that the claims that wait made every
  /// request cost as many reads more, and the room service's next question waited for them.
  ///
  /// The places are shared out. Once they are full, a claim takes the place of its own account's
  /// claim that waits, else of the oldest claim of the site, and then the network, that holds the
  /// most, its own counted with it: so a network's claims make way for its own before another's.
  /// Taken in turn as they came, the places were held for good by one network that made a claim to
  /// wait every second and a half, each for a match of its own that it never ended, and every
  /// honest claim was answered at once, before the word that settled it; and while each held one of
  /// the front's few answering threads there were only two, which as many networks claiming on
  /// took.
  Json AnswerOnceSettled(std::unique_lock<std::mutex>& lock, Json answer, std::string_view caller,
                         const std::function<void(bool)>& onHold) {
    if (!Held || caller.empty()) return answer;
    const auto [matchId, userId] = *Held;
    MakeWayFor(caller, userId);
    const auto own = WaitingClaims.insert(
        WaitingClaims.end(), {std::string(caller), userId, SiteOf(caller), /*IsMadeWay=*/false});
    bool isHolding = false;
    const ScopeGuard left([&] {
      WaitingClaims.erase(own);
      if (isHolding) onHold(false);
    });
    if (onHold) {
      onHold(true);
      isHolding = true;
    }
    int64_t lookedAt = Db.Changes();
    const auto stillWaits = [&, matchId = matchId, userId = userId] {
      lookedAt = Db.Changes();
      return MatchRecord::HasWaitingClaim(Db, matchId, userId);
    };
    using std::chrono::steady_clock;
    const int64_t until = Now() + HeldClaimMs;
    const steady_clock::time_point hostUntil =
        steady_clock::now() + std::chrono::milliseconds(2 * HeldClaimMs);
    bool isSettled = !stillWaits();
    while (!isSettled && !own->IsMadeWay && Now() < until && steady_clock::now() < hostUntil) {
      MadeWay.wait_until(lock, std::min(hostUntil, steady_clock::now() + HeldClaimLook));
      LetHooksGoFirst(lock);
      if (Db.Changes() != lookedAt) isSettled = !stillWaits();
    }
    if (!isSettled) return answer;
    // The pay came in another request or hook, so every section of the account goes with it.
    return Transact([&, userId = userId](Request& request) {
      Player* player = request.FindPlayer(userId);
      if (!player) return std::move(answer);
      Json settled = ClaimAnswer(*player);
      const Json sections = player->Sections();
      for (const auto& [key, section] : sections.Members()) settled.Set(key, section);
      return settled;
    });
  }

  static std::string SiteOf(std::string_view network) {
    std::string site = Subnet::SiteOf(network);
    return site.empty() ? std::string(network) : site;
  }

  /// Marks the claim that makes way for one of `caller`'s and `userId`'s, if the places are full.
  /// The most are counted by site first, then by network, as the HTTP front counts connections:
  /// counted by network alone, the /64s of one IPv6 /48, which one line may hold, each held one
  /// place as an honest network does, and claiming on they pushed an honest claim out as sixteen
  /// networks of their own would.
  void MakeWayFor(std::string_view caller, const std::string& userId) {
    std::vector<WaitingClaim*> waiting;
    for (WaitingClaim& claim : WaitingClaims) {
      if (!claim.IsMadeWay) waiting.push_back(&claim);
    }
    const auto own = std::ranges::find(waiting, userId, &WaitingClaim::UserId);
    if (own != waiting.end()) {
      (*own)->IsMadeWay = true;
    } else if (waiting.size() >= MaxHeldClaims) {
      const std::string callerSite = SiteOf(caller);
      const auto held = [&](const WaitingClaim* claim) {
        return std::pair{std::ranges::count(waiting, claim->Site, &WaitingClaim::Site) +
                             (claim->Site == callerSite ? 1 : 0),
                         std::ranges::count(waiting, claim->Caller, &WaitingClaim::Caller) +
                             (claim->Caller == caller ? 1 : 0)};
      };
      // The first of the most, the oldest.
      WaitingClaim* most = waiting.front();
      for (WaitingClaim* claim : waiting) {
        if (held(claim) > held(most)) most = claim;
      }
      most->IsMadeWay = true;
    }
    MadeWay.notify_all();
  }

  /// What a stranger can bring about at will once the store fails, as on a full disk, where each
  /// request and each hook fails alike: each kind of fault told at most once in a while. Told of
  /// each, a crowd's requests wrote a line apiece, as fast as they came, to a log that may be on
  /// the very disk that is full.
  static constexpr double StoreFaultLogSeconds = 10;
  std::array<ThrottledLog, 3> StoreFaults{ThrottledLog{StoreFaultLogSeconds, ELogLevel::Error},
                                          ThrottledLog{StoreFaultLogSeconds, ELogLevel::Error},
                                          ThrottledLog{StoreFaultLogSeconds, ELogLevel::Error}};
  ThrottledLog NewsDropped{StoreFaultLogSeconds, ELogLevel::Error};

  /// The backend's clock, in seconds.
  double Seconds() { return static_cast<double>(Now()) / 1000; }

  void TellStoreFault(const DatabaseError& error, std::string_view line) {
    StoreFaults.at(static_cast<size_t>(error.Fault)).Tell(line, Seconds());
  }

  struct UntoldHook {
    std::function<int(Context&)> Work;
    int64_t At;
  };
  /// Oldest first. More than the room service's peers could tell of in the time that a full disk
  /// takes to be noticed.
  std::deque<UntoldHook> UntoldNews;
  static constexpr size_t MaxUntoldNews = 4096;

  std::mutex Mutex;
  /// The room service's thread waits for `Mutex`, and a request that takes it meanwhile lets it
  /// go first. Every room is served on that one thread, whose turn waits for each question that
  /// it asks: taken in whatever order the lock fell, each question waited behind up to some
  /// twenty requests of the HTTP front's threads, so that beside a crowd of questions an honest
  /// pair was seated after seconds and a master's beat came late enough for the other to ask
  /// for its role.
  std::atomic<int> HooksWaiting = 0;
  std::condition_variable HookDone;

  /// Called with `Mutex` held, before a request's work.
  void LetHooksGoFirst(std::unique_lock<std::mutex>& lock) {
    HookDone.wait(lock, [this] { return HooksWaiting == 0; });
  }

  /// For the room service, which asks on every turn: its own lock, so that it never waits for a
  /// request.
  std::mutex WithdrawalsMutex;
  std::vector<RoomWithdrawal> Withdrawals;
  static constexpr size_t MaxWithdrawals = 4096;
  std::atomic<bool> HasWithdrawals = false;
  /// So, with a lock of its own, taken under `Mutex` by a request and without it by the service.
  RoomSilences Silences;
  /// When claims stop waiting on their matches' rooms, on the backend's clock, the soonest first:
  /// one a claim, each for a few seconds, so no more than the claims of those seconds.
  std::multimap<int64_t, std::string> Due;
  /// Whether `Due` holds any, for the room service's turn to look at without the lock.
  std::atomic<bool> HasDue = false;
  /// Told when a claim that waits is to make way.
  std::condition_variable MadeWay;
  /// The claim that the request just answered left to wait: its match and claimer.
  std::optional<std::pair<std::string, std::string>> Held;
  /// The claims that wait in `AnswerOnceSettled`, the oldest first, and who made each.
  struct WaitingClaim {
    std::string Caller, UserId;
    /// Of the caller's network: an IPv6 /64's /48, else the network itself.
    std::string Site;
    /// Set, it is answered as it stands, for a claim that takes its place.
    bool IsMadeWay;
  };
  std::list<WaitingClaim> WaitingClaims;
  static constexpr int64_t HeldClaimMs = 3'000;
  /// How often a held claim looks at the backend's clock and, if the store has changed, at its
  /// match: so however many requests and hooks come, the claims that wait read their matches no
  /// more than 20 times a second each, and an answer comes at most this much after its word. Each
  /// look takes the lock from the request at work: with every place held, in the sanitizers'
  /// build, at 20 ms requests that wrote took 45 % longer, at 50 ms 8 to 12 %, and in a release
  /// build a few per cent (`RequestsBesideHeldClaims`).
  static constexpr std::chrono::milliseconds HeldClaimLook{50};
  Options Settings;
  Database Db;
  Signer Tokens;
  Dice Random;
  int64_t LastTime;
  int64_t ClockLead;
  /// The lead as the store holds it.
  int64_t StoredLead;
  /// Set by `/test/rooms/news`: the room service's news waits, as if the store had taken none of
  /// it, until it is let go. So a test orders a hook after a request, as a slow link would.
  bool IsNewsHeld = false;
  Catalog Sheets;
  Allowance NewAccounts;
  /// Of networks and of accounts alike: the rate bounds each, and there is none for all together.
  /// The networks kept track of are bounded, and past the bound the longest unheard of is
  /// forgotten; an account's spent lookups are not, or accounts that took turns with the lookups
  /// of other networks came back with their whole allowance again and again. Accounts are made
  /// only so fast, so those whose allowance is not whole are few enough to keep.
  Allowance RoomLookups;
  Allowance AccountLookups;
  const std::string RunId = ToHex(Crypto::RandomBytes(RunIdBytes));
};

GameServer::GameServer(Options options) : _state(std::make_unique<State>(std::move(options))) {
  _state->Transact([](Request& request) {
    Matches::SettleRoomsOfEarlierRuns(request);
    return 0;
  });
}

GameServer::~GameServer() = default;

Answer GameServer::Handle(std::string_view method, std::string_view path, std::string_view body,
                          std::string_view caller, std::string_view key,
                          const std::function<void(bool)>& onHold) {
  Json answer;
  {
    std::unique_lock lock(_state->Mutex);
    _state->LetHooksGoFirst(lock);
    try {
      _state->Held.reset();
      answer = _state->Route(method, path, body, caller, key);
      answer = _state->AnswerOnceSettled(lock, std::move(answer), caller, onHold);
      answer.Set("time", _state->Now());
    } catch (const Refusal& refusal) {
      return _state->Refuse(refusal);
    } catch (const RefusalWithStanding& refusal) {
      return _state->Refuse(refusal.Refused, refusal.Standing);
    } catch (const DatabaseError& error) {
      _state->TellStoreFault(error, fmt::format("[GameServer] {} failed: {}", path, error.what()));
      return _state->Refuse(Refusals::Internal);
    } catch (const std::exception& error) {
      Log::Error("[GameServer] {} failed: {}", path, error.what());
      return _state->Refuse(Refusals::Internal);
    }
  }
  // Written out, and let go, without the lock: the answer is the request's own but for what it
  // shares of the sheets, which nothing changes once made. Under it, a large answer, as the sheets
  // are, held the lock as long again as the request's work, while every question of the room
  // service waited.
  return {EServerResponseCode::Ok, answer.Dump()};
}

Answer GameServer::Refuse(const Refusal& refusal) {
  const std::lock_guard lock(_state->Mutex);
  return _state->Refuse(refusal);
}

std::optional<std::string> GameServer::LastDeviceId() {
  const std::lock_guard lock(_state->Mutex);
  const Json device = _state->Db.Value(
      "SELECT json_extract(document, '$.account.device.device_id') FROM players "
      "ORDER BY json_extract(document, '$.account.info.last_login') DESC LIMIT 1");
  if (!device.IsString()) return std::nullopt;
  return device.AsString();
}

bool GameServer::Authenticate(const std::string& userId, const std::string& token) {
  return _state->RunHook(false, [&](Context& context) {
    const Player* player = FindByToken(context, token);
    return player && player->Id == userId;
  });
}

bool GameServer::HasAccount(const std::string& userId) {
  return _state->RunHook(false,
                         [&](Context& context) { return context.FindPlayer(userId) != nullptr; });
}

void GameServer::Vouch(const std::string& userId, std::string& nickName, WireTable& properties) {
  // A failure leaves what the client said, which is logged as every failed hook is.
  _state->RunHook(
      0, [&](Context& context) { return HandleVouch(context, userId, nickName, properties); });
}

int GameServer::OnRoomCreated(const RoomHookCall& call) {
  return _state->RunHook(RoomHookResult::NotDefinedErrorOnCreate,
                         [&](Context& context) { return HandleRoomCreated(context, call); });
}

int GameServer::OnRoomJoined(const RoomHookCall& call, bool isRejoin) {
  return _state->RunHook(RoomHookResult::NotDefinedErrorOnJoin, [&](Context& context) {
    return HandleRoomJoined(context, call, isRejoin);
  });
}

namespace {

/// A copy that outlives the call, for news that may be taken later. Told news never reads what
/// the player published.
RoomHookCall Kept(const RoomHookCall& call) {
  RoomHookCall kept = call;
  kept.Published = nullptr;
  return kept;
}

}  // namespace

int GameServer::OnRoomLeft(const RoomHookCall& call) {
  return _state->RunHook(
      RoomHookResult::CloseFailByMatchId,
      [call = Kept(call)](Context& context) { return HandleRoomLeft(context, call); }, true);
}

void GameServer::OnStayingHeard(const RoomHookCall& call) {
  _state->RunHook(
      0, [call = Kept(call)](Context& context) { return HandleStayingHeard(context, call); }, true);
}

int GameServer::OnEvent(const RoomHookCall& call, uint8_t code, const WireList& payload) {
  // Refused by a full disk, the co-op master's last new wave paid both players a wave less than
  // their screens showed: no client sends a check twice.
  if (IsCountedCheck(code, payload)) {
    return _state->RunHook(
        RoomHookResult::EventFailByMatchId,
        [call = Kept(call), code, payload](Context& context) {
          return HandleRoomEvent(context, call, code, payload);
        },
        true);
  }
  return _state->RunHook(RoomHookResult::EventFailByMatchId, [&](Context& context) {
    return HandleRoomEvent(context, call, code, payload);
  });
}

bool GameServer::OnRelayed(const RoomHookCall& call, uint8_t code, const WireList& payload) {
  if (!IsTelling(code, payload)) return true;
  // After a failure it asks again with the next event.
  return _state->RunHook(true,
                         [&](Context& context) { return HandleRoomRelayed(context, call); }) != 0;
}

void GameServer::OnGiveUp(const RoomHookCall& call) {
  _state->RunHook(
      0, [call = Kept(call)](Context& context) { return HandleRoomGiveUp(context, call); }, true);
}

void GameServer::OnPlaying(const RoomHookCall& call) {
  // What the player is paid of a co-op rests on it, as on a check of the master's.
  _state->RunHook(
      0, [call = Kept(call)](Context& context) { return HandleRoomPlaying(context, call); }, true);
}

bool GameServer::OnPropertiesSet(const RoomHookCall& call, const WireTable& changes) {
  if (!IsTelling(changes)) return true;
  // The kind of match is the room's from its making, and its lobby's (`HandleRoomCreated`): a
  // returner rebuilds its match by it, and a rogue master that changed it had the other's game,
  // back from a crash in a versus room, rebuild and play a co-op that its claim could not settle.
  if (changes.Find(MatchRules::GameTypeKey)) return false;
  // Only the master sets the goals' hearts. Who holds the role is the room service's to see, so
  // the store's taking the news weighs nothing in that: while news waited for the store, the
  // word of the other was let through, passed on, and kept among the room's properties, from
  // which a returner rebuilds its goals.
  if (!call.IsMaster) return false;
  // A failure keeps no match from going on.
  return _state->RunHook(
             true,
             [call = Kept(call), changes](Context& context) {
               return HandleRoomPropertiesSet(context, call, changes);
             },
             true) != 0;
}

void GameServer::OnEveryoneSpoken(const RoomHookCall& call) {
  _state->RunHook(
      0, [call = Kept(call)](Context& context) { return HandleRoomEveryoneSpoken(context, call); },
      true);
}

bool GameServer::Weighs(uint8_t code, const WireList& payload) const {
  return IsTelling(code, payload);
}

bool GameServer::Weighs(const WireTable& changes) const { return IsTelling(changes); }

void GameServer::TellSilences(const std::vector<RoomSilence>& news, int64_t roomMs) {
  _state->Silences.Tell(news, roomMs);
}

std::vector<RoomWithdrawal> GameServer::TakeWithdrawals() {
  if (!_state->HasWithdrawals) return {};
  const std::lock_guard lock(_state->WithdrawalsMutex);
  _state->HasWithdrawals = false;
  return std::exchange(_state->Withdrawals, {});
}

void GameServer::OnTurn() {
  if (_state->HasDue) _state->SettleDue();
}

int GameServer::OnRoomClosed(const std::string& matchId) {
  return _state->RunHook(
      RoomHookResult::CloseFailByMatchId,
      [matchId](Context& context) { return HandleRoomClosed(context, matchId); }, true);
}

}  // namespace Velmora::Backend
