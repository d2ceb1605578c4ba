// What the benchmarks of the game server share: a database file of their own, a game server on it,
// and guests who sign in through the real handlers.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include <fmt/format.h>
#include "backend/GameServer.h"
#include "base/Json.h"
#include "protocol/sheets/SheetBook.h"

namespace Lumaris {

/// A database of its own, removed at the end.
struct ScratchDatabase {
  const std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                     fmt::format("orbitile-bench-{}.db", std::random_device()());
  ~ScratchDatabase() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(Path.string() + suffix);
  }
};

/// A game server with the shipped content on a database of its own.
struct ScratchServer {
  ScratchDatabase Scratch;
  Velmora::Backend::GameServer Server{
      {.Database = Scratch.Path, .Content = Velmora::SheetBook::ShippedFolder()}};
};

struct Guest {
  std::string Id;
  std::string Token;
};

/// What a guest's device says when it signs in.
inline Velmora::Json GuestSignIn(const std::string& platformId) {
  return Velmora::Json::Object({{"platform_name", "guest"},
                                {"platform_id", platformId},
                                {"os", "a"},
                                {"device_id", platformId},
                                {"game_version", "1.0.0"}});
}

/// A new guest, or the one that `platformId` made before.
inline Guest LogIn(Velmora::Backend::GameServer& server, const std::string& platformId) {
  using Velmora::Json;
  const Json user = Json::Parse(
      server.Handle("POST", "/user/init/v2", GuestSignIn(platformId).Dump()).Body)["user_init"];
  return {user.GetText("user_id"), user.GetText("token")};
}

}  // namespace Lumaris
