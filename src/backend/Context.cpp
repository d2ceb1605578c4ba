#include "backend/Context.h"

namespace Velmora::Backend {
namespace {

/// Longer than an event's pay-out, which follows its end within a day.
constexpr int64_t LeaverKeptMs = 30LL * 24 * 3600'000;

}  // namespace

bool Context::Take(Allowance& allowance, std::string_view key) {
  if (!allowance.Take(key, Now)) return false;
  Taken.emplace_back(&allowance, std::string(key));
  return true;
}

Player* Context::FindPlayer(const std::string& id) {
  auto found = _players.find(id);
  if (found == _players.end()) {
    const Json document = Db.Document("SELECT document FROM players WHERE id = ?", {id});
    if (!document) return nullptr;
    found = _players.emplace(id, Loaded{Player(id, document), document.Dump()}).first;
  }
  return found->second.IsDeleted ? nullptr : &found->second.Account;
}

Json Context::CardOf(const std::string& id) {
  if (const auto found = _players.find(id); found != _players.end()) {
    return found->second.IsDeleted ? Json() : found->second.Account.Card();
  }
  // A board of 50 read whole, each account's document parsed and written out again to see
  // whether it had changed, held the game server 50 ms for a request of some 60 bytes. The store
  // parses each document once for all that the card shows.
  const Json shown = Db.Document(
      "SELECT json_extract(document, '$.account.profile.nickname', '$.attr.currency.trophy', "
      "'$.tower') FROM players WHERE id = ?",
      {id});
  if (!shown) return Json();
  const Json document = Json::Object(
      {{"account", Json::Object({{"profile", Json::Object({{"nickname", shown[0]}})}})},
       {"attr", Json::Object({{"currency", Json::Object({{"trophy", shown[1]}})}})},
       {"tower", shown[2]}});
  return Player(id, document).Card();
}

Player* Context::FindByPlatform(std::string_view name, std::string_view id) {
  const Json playerId =
      Db.Value("SELECT id FROM players WHERE platform_name = ? AND platform_id = ?", {name, id});
  return playerId ? FindPlayer(playerId.AsString()) : nullptr;
}

Player& Context::AddPlayer(const std::string& id, Json document) {
  const Json platform = Player(id, document).Platform();
  Db.Run("INSERT INTO players VALUES (?, ?, ?, ?)",
         {id, platform["name"], platform["id"], document});
  return *FindPlayer(id);
}

void Context::DeletePlayer(const Player& player) {
  // An event's standings close with it, so a rank that a deleted account held at the end stays
  // its own, and nobody below moves up into it. While the event runs, its place is free again.
  Db.Run("DELETE FROM event_leavers WHERE left_at < ?", {Now - LeaverKeptMs});
  Db.Run(
      "INSERT OR REPLACE INTO event_leavers "
      "SELECT event, player, group_number, score, updated, ?1, ?2 FROM event_entries "
      "WHERE player = ?3 AND score > 0",
      {player.Card(), Now, player.Id});
  Db.Run("DELETE FROM players WHERE id = ?", {player.Id});
  _players.at(player.Id).IsDeleted = true;
}

void Context::SavePlayers() {
  for (auto& [id, loaded] : _players) {
    std::string document = loaded.Account.Document.Dump();
    if (loaded.IsDeleted || document == loaded.Stored) continue;
    const Json platform = loaded.Account.Platform();
    Db.Run("UPDATE players SET platform_name = ?, platform_id = ?, document = ? WHERE id = ?",
           {platform["name"], platform["id"], document, id});
    loaded.Stored = std::move(document);
  }
}

}  // namespace Velmora::Backend
