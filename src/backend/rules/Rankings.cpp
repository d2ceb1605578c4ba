/*
 * Keeps a table of versus results and one of co-op results, and builds the leader boards from
 * them. The two recording functions write one row per player and one per pair, and `Boards` later
 * reads the top of each table back. It mixes in one set of computer players made for that call,
 * then sorts and cuts both lists in the same way.
 */
#include "backend/rules/Rankings.h"

#include "backend/rules/Bots.h"

namespace Velmora::Backend::Rankings {
namespace {

constexpr int BoardRows = 50;
/// Fewer than the rows, so that a newcomer finds a place.
constexpr int BotRows = 30;
constexpr uint64_t BotSeed = 7;
constexpr int BotMinTrophy = 40;
constexpr int BotMaxTrophy = 3200;
constexpr int BotMinWave = 6;
constexpr int BotTrophiesPerWave = 150;

Json BestFirst(std::vector<Json> rows, std::string_view key) {
  // Equal scores keep the order they were added in: people first, the earlier record ahead as the
  // query sorted them, then computer players.
  std::ranges::stable_sort(rows, std::greater(), [&](const Json& row) { return row.GetLong(key); });
  if (rows.size() > BoardRows) rows.resize(BoardRows);
  return Json::ArrayOf(rows);
}

Json CoopRow(std::string_view matchId, const Json& host, const Json& guest, int64_t wave,
             int64_t updated) {
  return Json::Object({{"max_wave", wave},
                       {"match_id", matchId},
                       {"updated", updated},
                       {"host", host},
                       {"guest", guest}});
}

Json PvpBoard(Context& context, const std::vector<Json>& bots) {
  std::vector<Json> rows;
  for (const Json& entry : context.Db.Run(
           "SELECT * FROM pvp_board ORDER BY trophy DESC, updated LIMIT ?", {BoardRows})) {
    // The card is looked up at each reading, so a row whose player yields none is left out.
    Json card = context.CardOf(entry.GetText("player"));
    if (card) rows.push_back(card.Set("updated", entry["updated"]));
  }
  // The same bots go into the co-op board afterwards, so the date is set on a clone.
  for (const Json& bot : bots) rows.push_back(bot.Clone().Set("updated", 0));
  return BestFirst(std::move(rows), "trophy");
}

Json CoopBoard(Context& context, const std::vector<Json>& bots) {
  std::vector<Json> rows;
  for (const Json& entry :
       context.Db.Run("SELECT document FROM coop_board ORDER BY max_wave DESC, updated LIMIT ?",
                      {BoardRows})) {
    rows.push_back(Json::Parse(entry.GetText("document")));
  }
  for (size_t first = 0; first + 1 < bots.size(); first += 2) {
    // Neighbours form a pair, 15 pairs from 30 bots. Trophies of 3000 and 1500 make 6 + 4500 / 150
    // = wave 36.
    const int64_t trophies = bots[first].GetLong("trophy") + bots[first + 1].GetLong("trophy");
    rows.push_back(
        CoopRow("", bots[first], bots[first + 1], BotMinWave + trophies / BotTrophiesPerWave, 0));
  }
  return BestFirst(std::move(rows), "max_wave");
}

/// Null for a computer player or a deleted account.
Json AccountId(Context& context, const Json& card) {
  return context.FindPlayer(card.GetText("user_id")) ? card["user_id"] : Json();
}

}  // namespace

void RecordPvp(Context& context, const Player& player) {
  context.Db.Run("REPLACE INTO pvp_board VALUES (?, ?, ?)",
                 {player.Id, player.Trophy(), context.Now});
}

void RecordCoop(Context& context, std::string_view matchId, const Json& host, const Json& guest,
                int64_t wave) {
  // The host and guest columns reference `players`, so a card without an account has to be stored
  // as null, which a foreign key lets pass.
  const Json hostId = AccountId(context, host);
  const Json guestId = AccountId(context, guest);
  // The same two are one pair whoever hosts, and all computer partners count as one.
  const auto [first, second] = std::ranges::minmax({hostId.AsString(), guestId.AsString()});
  const std::string pair = first + "+" + second;
  // An equal wave changes nothing either, so the pair keeps its earlier date and with it the
  // better place among ties.
  if (context.Db.Value("SELECT max_wave FROM coop_board WHERE pair = ?", {pair}).AsLong() >= wave) {
    return;
  }
  context.Db.Run(
      "REPLACE INTO coop_board VALUES (?, ?, ?, ?, ?, ?)",
      {pair, hostId, guestId, wave, context.Now, CoopRow(matchId, host, guest, wave, context.Now)});
}

Json Boards(Context& context) {
  // A new dice with the same seed at each call repeats its draws, so the field does not change
  // between two readings.
  Dice random(BotSeed);
  const std::vector<Json> bots =
      Bots::Make(context.Sheets, random, BotRows, BotMinTrophy, BotMaxTrophy);
  return Json::Object(
      {{"pvp_ranking", PvpBoard(context, bots)}, {"coop_ranking", CoopBoard(context, bots)}});
}

}  // namespace Velmora::Backend::Rankings
