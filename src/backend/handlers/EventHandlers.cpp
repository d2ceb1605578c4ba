// The two solo events, which differ only in their keys and in how a match is scored.
#include "backend/handlers/Handlers.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Bots.h"
#include "backend/rules/Matches.h"
#include "backend/rules/Pace.h"
#include "backend/rules/Wallet.h"
#include "backend/store/Calendar.h"
#include "base/Numbers.h"

namespace Velmora::Backend {
namespace {

struct SoloMode {
  int EventType;
  const char* StateKey;
  const char* GroupKey;
  const char* TicketKey;
  /// The claim's key that holds the match's result, and the most that it may be.
  const char* ResultKey;
  int64_t MaxResult;
  /// Whose pace bounds the result and the bosses.
  Pace::EMode Pace;
  /// Whether the result is seconds played, rather than waves.
  bool IsTimed;
  /// Whether results add up to the score, or the best one is the score.
  bool AddsUp;
  int GoldPerTenPoints;
  /// What the best computer player may reach by the end of the event.
  int TopBotScore;
};

constexpr SoloMode SupportTower{.EventType = Calendar::SupportTower,
                                .StateKey = "solomode",
                                .GroupKey = "solomode_group",
                                .TicketKey = "solo_ticket",
                                .ResultKey = "max_wave",
                                .MaxResult = Matches::MaxWave,
                                .Pace = Pace::EMode::SupportTower,
                                .IsTimed = false,
                                .AddsUp = true,
                                .GoldPerTenPoints = 50,
                                .TopBotScore = 240};
constexpr SoloMode Challenge{.EventType = Calendar::ChallengeMode,
                             .StateKey = "challenge",
                             .GroupKey = "challenge_group",
                             .TicketKey = "challenge_ticket",
                             .ResultKey = "score",
                             .MaxResult = 3 * 3600,
                             .Pace = Pace::EMode::Challenge,
                             .IsTimed = true,
                             .AddsUp = false,
                             .GoldPerTenPoints = 3,
                             .TopBotScore = 420};

constexpr int GroupSize = 20;
constexpr int PeoplePerGroup = 10;
constexpr int BotMaxTrophy = 1200;
/// The share of its final score that a computer player has when the event begins.
constexpr double BotHeadStart = 0.2;
constexpr int SeasonExpPerMatch = 4;
/// How long after its making a match begun before its event ended may still be claimed: the
/// longest that a match counts, and ten minutes for the claim's own way to the backend (a
/// request asked again, a device that lost its network for a while).
constexpr int64_t LateClaimMs = Pace::LongestMatchMs + 10 * 60'000;

/// One player's part in the edition that the request names.
class Entry {
 public:
  Entry(Request& request, const SoloMode& mode)
      : _request(request),
        _mode(mode),
        _player(request.Me()),
        _id(request.Number("id")),
        _event(request.Sheets.Row("events", _id)),
        _state(Accounts::SoloState(_player, mode.EventType)) {
    Require(_event.GetInt("type") == mode.EventType, Refusals::EventNotOpen);
    GiveBackUnclaimable();
    if (IsRunning()) Join();
  }

  Json Describe(Json answer = {}) const {
    const Json row = Row();
    const Json reward = Json::Object({{"claimed", row.GetLong("claimed_rank") > 0},
                                      {"rank", row.GetLong("claimed_rank")},
                                      {"updated", row.GetLong("claimed_at")}});
    answer.Set(_mode.StateKey, Json::Object({{_mode.TicketKey, _state["tickets"]},
                                             {"score", row.GetLong("score")},
                                             {"score_updated", row.GetLong("updated")},
                                             {"reward", reward},
                                             {"unclaimed", _state.GetText("unclaimed")}}));
    return answer.Set(_mode.GroupKey, Json::Object({{"updated", _request.Now},
                                                    {"created", Start()},
                                                    {"info", Json::ArrayOf(Standings())}}));
  }

  Json CreateMatch() {
    Require(IsRunning(), Refusals::EventNotOpen);
    Require(Increase(_state, "tickets", -1) < 0, Refusals::NoTicket);
    _state.Set("unclaimed", _request.Random.NewId('m')).Set("event", _id);
    _state.Set("created", _request.Now).Set("event_end", End()).Set("refilled", false);
    return Describe();
  }

  Json ClaimMatch() {
    const std::string matchId = _request.Text("match_id");
    const int64_t result = _request.Count(_mode.ResultKey, _mode.MaxResult);
    const int64_t bosses = _request.Count("boss_killed", Matches::MaxWave);
    const bool isLate = !IsRunning();
    Require(!isLate || IsLateClaimOf(_state), Refusals::EventNotOpen);
    Require(!matchId.empty(), Refusals::NoSuchMatch);
    Require(matchId != _state.GetText("claimed"), Refusals::AlreadyClaimed);
    Require(matchId == _state.GetText("unclaimed") && _state.GetLong("event") == _id,
            Refusals::NoSuchMatch);
    Require(IsWithinPace(result, bosses), Refusals::BadInput);
    _state.Set("unclaimed", "").Set("claimed", matchId);
    // A match begun in time but claimed after the end moves the closed standings only while no
    // rank of its group can have been paid; otherwise it counts for nothing and its ticket goes
    // back, so that nobody is paid a rank twice and the player loses nothing that it paid for.
    if (isLate && !AreStandingsUnpaid()) {
      GiveTicketBack();
      return Describe();
    }

    const int64_t score = _mode.AddsUp ? Row().GetLong("score") + result : result;
    _request.Db.Run(
        "UPDATE event_entries SET score = ?1, updated = ?2 "
        "WHERE event = ?3 AND player = ?4 AND score < ?1",
        {score, _request.Now, _id, _player.Id});
    Wallet::GrantItem(_request, _player, "gold", result * _mode.GoldPerTenPoints / 10);
    Matches::GrantSeasonExp(_request, _player, SeasonExpPerMatch);
    return Describe(Wallet::Receipt(_player));
  }

  Json ClaimRankReward() {
    Require(Calendar::IsRewarding(_event, _request.Now), Refusals::EventNotOpen);
    Require(Row().GetLong("claimed_rank") == 0, Refusals::AlreadyClaimed);
    const Json reward = _request.Sheets.Row("event_reward", _request.Number("reward_id"));
    Require(reward.GetInt("type") == _mode.EventType &&
                reward.GetLong("event_seq") == _event.GetLong("seq"),
            Refusals::NoSuchItem);
    const int rank = reward.GetInt("rank");
    const Json holder = Json::ArrayOf(Standings())[rank - 1];
    Require(holder.GetText("user_id") == _player.Id && holder.GetLong("score") > 0,
            Refusals::NotEarned);

    _request.Db.Run(
        "UPDATE event_entries SET claimed_rank = ?, claimed_at = ? WHERE event = ? AND player = ?",
        {rank, _request.Now, _id, _player.Id});
    Wallet::Grant(_request, _player, reward.GetText("reward"));
    return Describe(Wallet::Receipt(_player));
  }

 private:
  bool IsRunning() const { return Calendar::IsRunning(_event, _request.Now); }
  int64_t End() const { return Calendar::DateOf(_event, "end_date"); }

  /// Whether the match that `state` holds was made while its event ran, which has ended since,
  /// and may still be claimed.
  bool IsLateClaimOf(const Json& state) const {
    const int64_t created = state.GetLong("created");
    return created < state.GetLong("event_end") && state.GetLong("event_end") <= _request.Now &&
           _request.Now <= created + LateClaimMs;
  }

  /// A match that was still unclaimed when the claims of its event closed was given up, and its
  /// ticket is spent, unless the end of the event came before it could have been played out:
  /// then the player who started it in time and could not claim it before its time was up (a
  /// device that lost its network, a client of old that claimed nothing once the event's period
  /// was over) has its ticket back.
  void GiveBackUnclaimable() {
    const int64_t end = _state.GetLong("event_end");
    if (_state.GetText("unclaimed").empty() || end == 0 || _request.Now < end ||
        IsLateClaimOf(_state)) {
      return;
    }
    if (_state.GetLong("created") + Pace::LongestMatchMs > end) GiveTicketBack();
    _state.Set("unclaimed", "").Remove("event_end");
  }

  /// The ticket of the match that the state holds, unless a new day's refill made up for it: a
  /// day fills the tickets up to its number, so that giving back one spent below that number
  /// would leave the player a ticket more than it would have had without the match.
  void GiveTicketBack() {
    if (!_state.GetBool("refilled")) Increase(_state, "tickets", 1);
  }

  /// Whether no rank of the player's group has been paid yet: nobody of it has claimed one, nor
  /// left the game since the end, whose claim its leaving forgets.
  bool AreStandingsUnpaid() const {
    const Json own = Row();
    if (!own || own.GetLong("claimed_rank") > 0) return false;
    return _request.Db
               .Run(
                   "SELECT (SELECT count(*) FROM event_entries WHERE event = ?1 AND "
                   "group_number = ?2 AND claimed_rank > 0) + (SELECT count(*) FROM "
                   "event_leavers WHERE event = ?1 AND group_number = ?2 AND left_at >= ?3) "
                   "AS paid",
                   {_id, own["group_number"], End()})[0]
               .GetLong("paid") == 0;
  }

  /// Whether the match, as long as it has run on the backend's clock, can have come that far. A
  /// challenge's bosses come within the play that its score counts, and a second it truncated.
  bool IsWithinPace(int64_t result, int64_t bosses) const {
    int64_t elapsed = std::min(_request.Now - _state.GetLong("created"), Pace::LongestMatchMs);
    if (_mode.IsTimed) {
      if (Pace::LeastMsFor(result) > elapsed) return false;
      elapsed = std::min(elapsed, (result + 1) * 1000);
    }
    const Pace::Reach reach = Pace::After(_request.Sheets, _mode.Pace, elapsed);
    return bosses <= reach.Bosses && (_mode.IsTimed || result <= reach.Waves);
  }
  int64_t Start() const { return Calendar::DateOf(_event, "start_date"); }

  /// Null for a player who did not look in while the event ran.
  Json Row() const {
    const std::vector<Json> rows = _request.Db.Run(
        "SELECT * FROM event_entries WHERE event = ? AND player = ?", {_id, _player.Id});
    return rows.empty() ? Json() : rows[0];
  }

  /// Into the first group with room: counted from all entries, a group would take newcomers in
  /// place of those whose accounts went from an earlier one, and fill past its people. The store
  /// keeps each group's count as people come and go, so that finding one with room reads only
  /// those: counted anew at each newcomer, 300,000 entries took 44 ms.
  void Join() {
    if (Row()) return;
    _request.Db.Run(
        "INSERT INTO event_entries (event, player, group_number) SELECT ?1, ?2, coalesce("
        "(SELECT min(group_number) FROM event_groups WHERE event = ?1 AND people < ?3), "
        "(SELECT coalesce(max(group_number) + 1, 0) FROM event_groups WHERE event = ?1))",
        {_id, _player.Id, PeoplePerGroup});
  }

  /// The same for a group at every request, with scores that grow until the event ends.
  std::vector<Json> GroupBots(int64_t group) const {
    Dice random(_id * 1'000'003 + group);
    const double length = Calendar::DateOf(_event, "end_date") - Start();
    const double elapsed = Clamp((_request.Now - Start()) / length, 0.0, 1.0);
    std::vector<Json> bots = Bots::Make(_request.Sheets, random, GroupSize, 0, BotMaxTrophy);
    int64_t updated = Start();
    for (Json& bot : bots) {
      const int last = random.Between(_mode.TopBotScore / 12, _mode.TopBotScore);
      bot.Set("score", CeilToInt(last * (BotHeadStart + (1 - BotHeadStart) * elapsed)));
      bot.Set("updated", ++updated);
    }
    return bots;
  }

  /// The player's group, in the order in which the client ranks it.
  std::vector<Json> Standings() const {
    const Json own = Row();
    if (!own) return {};
    std::vector<Json> members;
    for (const Json& row :
         _request.Db.Run("SELECT * FROM event_entries WHERE event = ? AND group_number = ?",
                         {_id, own["group_number"]})) {
      Json card = _request.CardOf(row.GetText("player"));
      if (card) members.push_back(card.Set("score", row["score"]).Set("updated", row["updated"]));
    }
    // The standings as the event closed them: who was in them then keeps its rank.
    const int64_t end = End();
    for (const Json& row : _request.Db.Run(
             "SELECT * FROM event_leavers WHERE event = ? AND group_number = ? AND left_at >= ?",
             {_id, own["group_number"], end})) {
      Json card = Json::Parse(row.GetText("card"));
      members.push_back(card.Set("score", row["score"]).Set("updated", row["updated"]));
    }
    for (const Json& bot : GroupBots(own.GetLong("group_number"))) {
      if (members.size() < GroupSize) members.push_back(bot);
    }
    std::ranges::stable_sort(members, {}, [](const Json& member) {
      return std::pair(-member.GetLong("score"), member.GetLong("updated"));
    });
    return members;
  }

  Request& _request;
  const SoloMode& _mode;
  Player& _player;
  int64_t _id;
  Json _event;
  Json _state;
};

/// A solo match is scored by its claim alone, and a check may come after the claim.
Json Relay(const Request& request) {
  Require(request.Body["events"].Count() == 0 || request.Body["events"][0].IsNumber(),
          Refusals::BadInput);
  return {};
}

}  // namespace

Json HandleSolomode(Request& request) { return Entry(request, SupportTower).Describe(); }

Json HandleSolomodeMatchCreate(Request& request) {
  return Entry(request, SupportTower).CreateMatch();
}

Json HandleSolomodeMatchRelay(Request& request) { return Relay(request); }

Json HandleSolomodeMatchClaim(Request& request) {
  return Entry(request, SupportTower).ClaimMatch();
}

Json HandleSolomodeRewardClaim(Request& request) {
  return Entry(request, SupportTower).ClaimRankReward();
}

Json HandleChallenge(Request& request) { return Entry(request, Challenge).Describe(); }

Json HandleChallengeMatchCreate(Request& request) {
  return Entry(request, Challenge).CreateMatch();
}

Json HandleChallengeMatchRelay(Request& request) { return Relay(request); }

Json HandleChallengeMatchClaim(Request& request) { return Entry(request, Challenge).ClaimMatch(); }

Json HandleChallengeRewardClaim(Request& request) {
  return Entry(request, Challenge).ClaimRankReward();
}

}  // namespace Velmora::Backend
