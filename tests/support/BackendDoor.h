// The backend's database, reached behind the games' backs: accounts are signed into by nickname and
// changed as their players could have, on the paths under /test/ as well.
#pragma once

#include "backend/GameServer.h"
#include "backend/store/Database.h"
#include "backend/store/Player.h"
#include "base/Text.h"
#include "game/Namespace.h"
#include "protocol/sheets/SheetBook.h"

namespace Lumaris {

/// The account with that nickname as the backend's store keeps it, read without asking the backend,
/// which may be standing still.
inline Backend::Player AccountNamed(const std::filesystem::path& database,
                                    std::string_view nickname) {
  Backend::Database store(database);
  for (const Json& row : store.Run("SELECT id FROM players")) {
    Backend::Player account(
        row.GetText("id"),
        store.Document("SELECT document FROM players WHERE id = ?", {row["id"]}));
    if (account.Profile().GetText("nickname") == nickname) return account;
  }
  throw std::runtime_error(Format("No account is called {0}", nickname));
}

class BackendDoor {
 public:
  /// On the database of a backend that runs, while nothing else asks it.
  explicit BackendDoor(const std::filesystem::path& database)
      : _database(database),
        _server({.Database = database, .Content = SheetBook::ShippedFolder(), .IsDev = true}) {}

  /// A session of the account with that nickname.
  std::string LogIn(std::string_view nickname) {
    return Post("/user/init/v2", SignIn(nickname))["user_init"].GetText("token");
  }

  /// What the account's own device sends to sign in, to send elsewhere.
  Json SignIn(std::string_view nickname) {
    const Backend::Player account = AccountOf(nickname);
    const Json platform = account.Platform();
    return Json::Object({{"platform_name", platform.GetText("name")},
                         {"platform_id", platform.GetText("id")},
                         {"os", account.Device()["os"]},
                         {"device_id", account.Device()["device_id"]},
                         {"game_version", "1.0.0"}});
  }

  /// Throws on a refusal.
  Json Post(std::string_view path, const Json& body) {
    const Backend::Answer answer = _server.Handle("POST", path, body.Dump());
    if (answer.Status != 200) throw std::runtime_error(std::string(path) + ": " + answer.Body);
    return Json::Parse(answer.Body);
  }

 private:
  Backend::Player AccountOf(std::string_view nickname) { return AccountNamed(_database, nickname); }

  std::filesystem::path _database;
  Backend::GameServer _server;
};

}  // namespace Lumaris
