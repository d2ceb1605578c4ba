// A fixture for the lobby, whose player can be given things before the game starts.
#pragma once

#include "game/app/UserTokenManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/server/Server.h"
#include "support/InterceptedTest.h"

namespace Lumaris {

class LobbyTest : public InterceptedTest {
 protected:
  using Requests = std::vector<std::pair<std::string, Json>>;

  static constexpr const char* SetCurrency = "/test/attr/currency/update";
  static constexpr const char* SetSeasonExp = "/test/attr/season_pass/exp";
  static constexpr const char* SetTickets = "/test/attr/coop_ticket/count/update";

  /// Reaches home as a player for whom the backend has first served `requests`.
  void Start(const Requests& requests = {}) {
    Open();
    const std::string token = Enrol();
    for (auto [path, body] : requests) Post(path, body.Set("token", token));
    Intercept();
    client->Launch();
    AwaitHome();
  }

  /// Routes an answer into the session model, as if a request had brought it.
  static void Receive(std::string_view body) {
    ServerModel::Instance()->ParseServerData(EServerApi::PurchaseBox, body);
  }

  /// The game's clock follows with the next answer that carries the server's time.
  void SkipToNextDay() {
    Do("skip 50000");
    Await(UserTokenManager::Instance()->RefreshToken());
    Do("wait 3");
  }

  static ELobbyType CurrentTab() { return LobbyMain::Instance()->CurrentLobbyType(); }

  std::string Gold() { return TextOf("btnBuyCoin/txtGold"); }
  std::string Diamonds() { return TextOf("btnBuyDia/txtDia"); }
};

}  // namespace Lumaris
