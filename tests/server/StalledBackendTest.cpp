// The real orbitile-backend in a process of its own, stopped dead while a request that pays or
// charges waits in its socket, and the client's retry of it sent before it goes on, as after the
// client's time-out. Both are answered alike, and the request is carried out once.
#include <gmock/gmock.h>

#include "support/BackendProcess.h"
#include "support/PlainPost.h"
#include "support/TemporaryFolder.h"

namespace Lumaris {
namespace {

using Testing::Post;

TEST(StalledBackend, ARequestAndItsRetryThatWaitedOnAStoppedBackendAreCarriedOutOnce) {
  const Testing::TemporaryFolder folder;
  const BackendProcess backend(folder.Path(), true);
  const uint16_t port =
      static_cast<uint16_t>(std::stoi(backend.Url.substr(backend.Url.rfind(':') + 1)));
  const Json login = Json::Object({{"platform_name", "guest"},
                                   {"platform_id", "stalled"},
                                   {"os", "a"},
                                   {"device_id", "device"},
                                   {"game_version", "1.0.0"}});
  const Json user = Post(port, "/user/init/v2", "", login.Dump()).second["user_init"];
  const std::string token = user.GetText("token");
  const auto currency = [&] {
    return Post(port, "/attr/currency", "", Json::Object({{"token", token}}).Dump())
        .second["currency"];
  };
  Post(port, "/test/attr/currency/update", "",
       Json::Object({{"token", token}, {"dia_free", 1000}}).Dump());

  // What a request changed of the currency.
  const auto change = [&](const Json& before) {
    const Json after = currency();
    Json change = Json::Object();
    for (const auto& [kind, amount] : after.Members()) {
      if (kind != "updated") change.Set(kind, amount.AsLong() - before.GetLong(kind));
    }
    return change.Dump();
  };

  // A pack of gold, which may be bought again, and mail, which pays once.
  const std::pair<const char*, Json> requests[] = {
      {"/purchase/gold", Json::Object({{"token", token}, {"id", 1}})},
      {"/message/accept", Json::Object({{"token", token}, {"uid", user["message"][0]["uid"]}})},
  };
  bool isFirst = true;
  for (const auto& [path, body] : requests) {
    SCOPED_TRACE(path);
    const Json before = currency();
    const std::string key = std::string("stalled") + path[1];
    backend.Freeze();
    Testing::PlainPost original(port, path, key, body.Dump());
    Testing::PlainPost retry(port, path, key, body.Dump());
    backend.Thaw();
    const auto [firstStatus, first] = original.Answer();
    const auto [secondStatus, second] = retry.Answer();
    ASSERT_EQ(firstStatus, 200) << first.Dump();
    ASSERT_EQ(secondStatus, 200) << second.Dump();
    EXPECT_EQ(second["diff"].Dump(), first["diff"].Dump());
    EXPECT_EQ(second["currency"].Dump(), first["currency"].Dump());
    const std::string changed = change(before);
    if (std::exchange(isFirst, false)) {
      // As much as one purchase that nothing held up.
      const Json again = currency();
      Post(port, path, "another", body.Dump());
      EXPECT_EQ(changed, change(again));
    } else {
      EXPECT_EQ(Json::Parse(changed).GetLong("dia_free"),
                first["diff"]["attr"]["currency"].GetLong("dia_free"));
    }
  }
}

}  // namespace
}  // namespace Lumaris
