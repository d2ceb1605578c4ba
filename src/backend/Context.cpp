#include "backend/Context.h"

namespace Velmora::Backend {

Player* Context::FindPlayer(const std::string& id) {
  auto found = _players.find(id);
  if (found == _players.end()) {
    const Json document = Db.Document("SELECT document FROM players WHERE id = ?", {id});
    if (!document) return nullptr;
    found = _players.emplace(id, Loaded{Player(id, document), document.Dump()}).first;
  }
  return found->second.IsDeleted ? nullptr : &found->second.Account;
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
  Db.Run("DELETE FROM players WHERE id = ?", {player.Id});
  _players.at(player.Id).IsDeleted = true;
}

void Context::SavePlayers() {
  for (const auto& [id, loaded] : _players) {
    const std::string document = loaded.Account.Document.Dump();
    if (loaded.IsDeleted || document == loaded.Stored) continue;
    const Json platform = loaded.Account.Platform();
    Db.Run("UPDATE players SET platform_name = ?, platform_id = ?, document = ? WHERE id = ?",
           {platform["name"], platform["id"], document, id});
  }
}

}  // namespace Velmora::Backend
