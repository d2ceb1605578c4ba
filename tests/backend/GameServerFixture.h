// A game server on the shipped sheets and a clock that the test turns.
#pragma once

#include <gmock/gmock.h>

#include "backend/GameServer.h"
#include "base/DateTime.h"
#include "base/Json.h"
#include "protocol/sheets/SheetBook.h"
#include "support/GuestSignIn.h"
#include "support/SheetRows.h"

namespace Velmora {
// GoogleTest finds this through argument-dependent lookup, so a failed comparison prints the JSON
// text; it has to stay in the namespace of Json.
inline void PrintTo(const Json& json, std::ostream* out) { *out << json.Dump(); }
}  // namespace Velmora

namespace Velmora::Backend {

// Requests go straight to GameServer::Handle as JSON text, with no socket between. The helpers all
// lead to Post, which builds the server on first use, so a test may still change `options` before
// its first request.
class GameServerTest : public testing::Test {
 protected:
  using Members = std::initializer_list<std::pair<std::string_view, Json>>;
  static constexpr int64_t Hour = 3600'000;
  // In milliseconds, as `now` is: 24 * 3,600,000 = 86,400,000.
  static constexpr int64_t Day = 24 * Hour;

  struct User {
    std::string PlatformId;
    std::string Id;
    std::string Token;
  };

  // A later call destroys the running server and builds another from `options` as they then stand,
  // while `now` keeps its value.
  void Start() {
    server.reset();
    server.emplace(options);
  }

  Json Post(std::string_view path, const Json& body) {
    if (!server) Start();
    const Answer answer = server->Handle("POST", path, body.Dump());
    const Json root = Json::Parse(answer.Body);
    EXPECT_EQ(answer.Status >= 400, root.Has("error")) << path;
    EXPECT_TRUE(root["time"].IsNumber()) << path;
    return root;
  }

  /// The error code, or 0.
  int CodeOf(const User& user, std::string_view path, Members members = {}) {
    return Post(path, Json::Object(members).Set("token", user.Token))["error"].GetInt("code");
  }

  /// The answer to a request that must succeed.
  Json Ask(const User& user, std::string_view path, Members members = {}) {
    const Json answer = Post(path, Json::Object(members).Set("token", user.Token));
    // An answer without "error" compares equal to an empty Json; otherwise the failure prints the
    // error itself.
    EXPECT_EQ(answer["error"], Json()) << path;
    return answer;
  }

  Json PostLogin(std::string_view platformId, Members extra = {}) {
    Json body = Testing::GuestSignIn(platformId);
    // Set after the guest's own fields, so that a test can override them.
    for (const auto& [key, value] : extra) body.Set(key, value);
    return Post("/user/init/v2", body);
  }

  User LogIn(std::string platformId, Members extra = {}) {
    const Json snapshot = PostLogin(platformId, extra)["user_init"];
    return {platformId, snapshot.GetText("user_id"), snapshot.GetText("token")};
  }

  /// The account as a fresh login shows it, without the session that the login began.
  Json Snapshot(const User& user) {
    // This is a real second login, made without any extras that LogIn was given.
    Json snapshot = PostLogin(user.PlatformId)["user_init"];
    snapshot.Remove("token");
    return snapshot;
  }
  int64_t Balance(const User& user, std::string_view key) {
    return Ask(user, "/attr/currency")["currency"].GetLong(key);
  }
  void SetCurrency(const User& user, Members amounts) {
    Ask(user, "/test/attr/currency/update", amounts);
  }

  /// A served sheet's rows, as objects by column name.
  std::vector<Json> Rows(const User& user, std::string_view name) {
    return Testing::SheetRows(Ask(user, "/statik/get", {{"statiks", name}})["statik"][name]);
  }

  int64_t now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
  // The clock reads `now` at each call, so `now += Day` moves a running server on without a
  // restart.
  GameServer::Options options{.Content = SheetBook::ShippedFolder(),
                              .IsDev = true,
                              .Clock = [this] { return now; },
                              .Seed = 1};
  // Declared last so that it is destroyed first, while the `now` that its clock reads still
  // exists.
  std::optional<GameServer> server;
};

}  // namespace Velmora::Backend
