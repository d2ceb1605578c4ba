#include "backend/rules/Matches.h"

#include "backend/rules/Rankings.h"
#include "backend/rules/Wallet.h"
#include "base/Numbers.h"

namespace Velmora::Backend::Matches {
namespace {

using EStatus = MatchRecord::EStatus;

constexpr int WinSeasonExp = 10;
constexpr int LossSeasonExp = 4;
constexpr int CoopKeysPerWave = 2;
constexpr int HistoryLength = 20;

constexpr int FirstPlayCheck = 1001;
constexpr int SurrenderCheck = 1004;
constexpr int NewWaveCheck = 1006;
constexpr int LastPlayCheck = 1007;
constexpr int OpponentDisconnectedCheck = 2001;
constexpr int OpponentReconnectedCheck = 2002;

/// The result view works the bonus out by the same rule.
int64_t StreakBonus(int64_t streak, int64_t step, int64_t most) {
  return streak < 2 ? 0 : Clamp(step * (streak - 1), step, most);
}

enum class EOutcome { Win, Loss, Draw };

/// A surrender or the first result stands for both players, whoever claims first. A claim of a
/// player who dropped out loses if the other saw them go, wins if they saw the other go first, and
/// is a draw if nobody saw either go: both links broke at once. The computer stays and plays on.
EOutcome Decide(MatchRecord& match, const Player& player, const Claim& claim) {
  const std::string otherId = match.OtherThan(player.Id).GetText("user_id");
  if (match.LoserId.empty() && !match.IsDrawn) {
    if (claim.HasWon) {
      match.LoserId = *claim.HasWon ? otherId : player.Id;
    } else if (match.IsAgainstAi) {
      // The computer never goes.
      match.LoserId = player.Id;
    } else if (match.GoneId == player.Id || match.GoneId == otherId) {
      match.LoserId = match.GoneId;
    } else {
      match.IsDrawn = true;
    }
  }
  if (match.IsDrawn) return EOutcome::Draw;
  // Nobody who says they lost is paid a win.
  const bool hasWon = match.LoserId != player.Id && claim.HasWon.value_or(true);
  return hasWon ? EOutcome::Win : EOutcome::Loss;
}

void PayPvp(Context& context, Player& player, bool hasWon, const Claim& claim) {
  Json statistics = player.Statistics()["pvp"];
  const int64_t streak = hasWon ? statistics.GetLong("current_win_streak") + 1 : 0;
  const Json rates = context.Sheets.ClassOf(player.Trophy());
  const auto withBonus = [&](const char* base, const char* step, const char* most) {
    return rates.GetInt(base) + StreakBonus(streak, rates.GetInt(step), rates.GetInt(most));
  };
  if (hasWon) {
    Wallet::GrantItem(context, player, "trophy", withBonus("win", "win_bonus", "win_max"));
    Wallet::GrantItem(context, player, "gold", withBonus("gold_reward", "gold_bonus", "gold_max"));
  } else {
    Wallet::GrantItem(context, player, "trophy", rates.GetInt("lose"));
  }
  GrantSeasonExp(context, player, hasWon ? WinSeasonExp : LossSeasonExp);

  Increase(statistics, hasWon ? "win" : "lose", 1);
  Increase(statistics, "played", 1);
  Increase(statistics, "boss_killed", claim.BossesKilled);
  statistics.Set("current_win_streak", streak);
  RaiseTo(statistics, "max_win_streak", streak);
  RaiseTo(statistics, "max_trophy", player.Trophy());
  Rankings::RecordPvp(context, player);
}

void PayCoop(Context& context, const MatchRecord& match, Player& player, int64_t wave,
             const Claim& claim) {
  Wallet::GrantItem(context, player, "coop_key", wave * CoopKeysPerWave);
  GrantSeasonExp(context, player, wave);

  const Json statistics = player.Statistics()["coop"];
  Increase(statistics, "played", 1);
  Increase(statistics, "boss_killed", claim.BossesKilled);
  RaiseTo(statistics, "max_wave", wave);
  Rankings::RecordCoop(context, match.Id, match.Host, match.Guest, wave);
}

const char* ResultName(EOutcome outcome) {
  switch (outcome) {
    case EOutcome::Win: return "win";
    case EOutcome::Draw: return "draw";
    case EOutcome::Loss: break;
  }
  return "lose";
}

void AddHistory(const MatchRecord& match, Player& player, EOutcome outcome, int64_t trophyGain,
                int64_t wave) {
  const Json& own = match.CardOf(player.Id);
  const Json& other = match.OtherThan(player.Id);
  Json histories = Json::Array();
  histories.Add(Json::Object({{"match_id", match.Id},
                              {"match_type", match.IsCoop ? "coop" : "pvp"},
                              {"match_deck", own["match_deck"]},
                              {"trophy", own["trophy"]},
                              {"op_id", other["user_id"]},
                              {"op_nickname", other["nickname"]},
                              {"op_match_deck", other["match_deck"]},
                              {"op_trophy", other["trophy"]},
                              {"match_result", ResultName(outcome)},
                              {"trophy_gain", trophyGain},
                              {"max_wave", wave}}));
  for (const Json& older : player.Match()["histories"].Items()) {
    if (histories.Count() < HistoryLength) histories.Add(older);
  }
  player.Match().Set("histories", histories);
}

void ClearUnclaimed(const MatchRecord& match, Player& player) {
  if (player.Match().GetText("unclaimed") == match.Id) player.Match().Set("unclaimed", "");
}

/// Whoever the check names, a player can only have seen the other one go or come back.
void NoteAbsence(MatchRecord& match, const std::string& senderId, int id) {
  if (id != OpponentDisconnectedCheck && id != OpponentReconnectedCheck) return;
  const std::string otherId = match.OtherThan(senderId).GetText("user_id");
  if (id == OpponentReconnectedCheck) {
    if (match.GoneId == otherId) match.GoneId.clear();
    return;
  }
  // The first to go is the one who left the other to play on; one who saw that stayed.
  if (match.GoneId.empty()) match.GoneId = otherId;
}

}  // namespace

bool CanAfford(const MatchRecord& match, const Player& player) {
  return !match.IsCoop || player.CoopTicket().GetLong("count") > 0;
}

void TakeTicket(Context& context, const MatchRecord& match, Player& player) {
  Require(CanAfford(match, player), Refusals::NoTicket);
  if (match.IsCoop) Wallet::GrantItem(context, player, "coop_ticket", -1);
}

void Start(Context& context, MatchRecord& match, Player& host, Player& guest) {
  for (Player* player : {&host, &guest}) {
    SettleLeftover(context, *player);
    TakeTicket(context, match, *player);
    player->Match().Set("unclaimed", match.Id);
  }
  match.Status = EStatus::Started;
  match.Host = host.Card();
  match.Guest = guest.Card();
}

void SettleLeftover(Context& context, Player& player) {
  auto match = MatchRecord::Find(context.Db, player.Match().GetText("unclaimed"));
  if (!match) return;
  CallOffUnplayed(context, *match);
  if (match->Status == EStatus::Started) Settle(context, *match, player, {});
  match->Save(context.Db);
}

void CallOffUnplayed(Context& context, MatchRecord& match) {
  if (match.Status != EStatus::Started || match.IsAgainstAi || match.HasBeenPlayed) return;
  for (const std::string& id : {match.HostId, match.GuestId()}) {
    Player* player = context.FindPlayer(id);
    if (!player) continue;
    ClearUnclaimed(match, *player);
    if (match.IsCoop) Wallet::GrantItem(context, *player, "coop_ticket", 1);
  }
  match.Status = EStatus::Waiting;
  // Another match may have taken the number meanwhile.
  if (MatchRecord::FindByNumber(context.Db, match.Number)) match.Number.clear();
}

bool NoteCheck(MatchRecord& match, const std::string& senderId, const Json& check) {
  if (!check[0].IsNumber()) return false;
  const int id = check[0].AsInt();
  if (id == NewWaveCheck && !check[1].IsNumber()) return false;
  if (match.Status == EStatus::Started) NoteAbsence(match, senderId, id);
  if (match.Status != EStatus::Started || id < FirstPlayCheck || id > LastPlayCheck) return true;

  match.HasBeenPlayed = true;
  if (id == NewWaveCheck) match.Wave = Clamp(check[1].AsLong(), match.Wave, MaxWave);
  // Whoever the check names, a player can only give up for themselves.
  if (id == SurrenderCheck && match.LoserId.empty()) match.LoserId = senderId;
  return true;
}

void Settle(Context& context, MatchRecord& match, Player& player, const Claim& claim) {
  Require(match.Status == EStatus::Started, Refusals::WrongMatchState);
  Require(!match.HasSettled(player.Id), Refusals::AlreadyClaimed);
  match.Settled.push_back(player.Id);
  match.HasBeenPlayed = true;
  ClearUnclaimed(match, player);
  player.Statistics().Set("updated", context.Now);

  if (match.IsCoop) {
    const int64_t wave = claim.Wave > 0 ? claim.Wave : match.Wave;
    match.Wave = std::max(match.Wave, wave);
    PayCoop(context, match, player, wave, claim);
    AddHistory(match, player, EOutcome::Loss, 0, wave);
    return;
  }
  const EOutcome outcome = Decide(match, player, claim);
  const int64_t trophiesBefore = player.Trophy();
  // A draw moves neither trophies nor the record.
  if (!match.IsWithFriend && outcome != EOutcome::Draw) {
    PayPvp(context, player, outcome == EOutcome::Win, claim);
  }
  AddHistory(match, player, outcome, player.Trophy() - trophiesBefore, match.Wave);
}

void GrantSeasonExp(Context& context, Player& player, int64_t amount) {
  Increase(player.SeasonPass(), "exp", amount);
  player.SeasonPass().Set("updated", context.Now);
}

}  // namespace Velmora::Backend::Matches
