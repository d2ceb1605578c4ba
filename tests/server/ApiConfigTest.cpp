/*
 * Loads a fresh config for each address in a table and checks whether it counts the server as
 * local.
 */
#include <gtest/gtest.h>

#include "base/Json.h"
#include "game/server/ApiConfig.h"

namespace Lumaris {
namespace {

// The start's notice says that there is no online service, which is true only of these.
TEST(ApiConfigTest, AServerIsLocalWhenTheGameCarriesItOrItRunsOnThisMachineOrItsHomeNetwork) {
  const std::pair<const char*, bool> cases[] = {
      {"http://embedded", true},
      {"http://127.0.0.1:18670", true},
      {"http://localhost:8080/", true},
      {"http://[::1]:18670", true},
      {"http://192.168.1.20:18670", true},
      {"http://10.0.0.5", true},
      {"http://172.16.0.1", true},
      {"http://172.31.255.255:80", true},
      {"https://play.orbitile.example", false},
      {"http://172.32.0.1", false},
      {"http://8.8.8.8", false},
      {"http://127.0.0.1.example.com", false},
      {"http://localhost.example.com", false},
      {"http://embedded.example.com", false},
      {"http://user@192.168.1.20.attacker.example", false},
      {"http://1270.0.0.1", false},
      {"", false},
  };
  for (const auto& [url, isLocal] : cases) {
    ApiConfig config;
    // All three keys get the same address, so the result does not depend on which one is
    // consulted.
    config.Load(
        Json::Object({{"serverDevUrl", url}, {"serverStageUrl", url}, {"serverServiceUrl", url}}));
    EXPECT_EQ(config.IsLocalServer(), isLocal) << url;
  }
}

}  // namespace
}  // namespace Lumaris
