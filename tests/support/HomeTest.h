// A fixture that boots the whole game, for tests that begin on the home screen.
#pragma once

#include "backend/GameServer.h"
#include "driver/GameProbe.h"
#include "game/app/sns/Sns.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/server/ServerModel.h"
#include "support/GameTest.h"

namespace Lumaris {

class HomeTest : public GameTest {
 protected:
  static constexpr int AllTutorials = 3;

  /// Boots a known player, and closes whatever greets them.
  void ReachHome(int tutorialLevel = AllTutorials) {
    Open();
    Enrol(tutorialLevel);
    client->Launch();
    AwaitHome();
  }

  /// Between `Open` and the launch: accepts the terms, and makes the guest's account with a
  /// nickname and that many tutorials behind it. Gives a token for `Post`.
  std::string Enrol(int tutorialLevel = AllTutorials) {
    Platform::Preferences().SetInt(PreferenceKey::TermsPrivacyPolicyAgreements, 1);
    const Json login = LogInAsGuest();
    const std::string token = login["user_init"].GetText("token");
    if (login["user_init"].GetBool("new")) {
      Post("/account/profile/nickname/update",
           Json::Object({{"token", token}, {"nickname", "Comet"}}));
    }
    const Json tutorial = Json::Object(
        {{"level", tutorialLevel}, {"events", tutorialLevel == AllTutorials ? "201,202" : ""}});
    Post("/kv/put", Json::Object({{"token", token},
                                  {"payload", Json::Object({{"tutorial", tutorial}}).Dump()}}));
    return token;
  }

  Json LogInAsGuest() {
    return Post("/user/init/v2", Json::Object({{"platform_name", "guest"},
                                               {"platform_id", Sns::GetGuestUniqueId()},
                                               {"os", "a"},
                                               {"device_id", "test"},
                                               {"game_version", "1.0.0"}}));
  }

  /// Runs the boot to its end, then presses the back key until no popup comes any more.
  void AwaitHome() {
    if (!RunUntil([] { return GameProbe::Status() != "Boot"; })) {
      throw std::runtime_error("The boot stopped at: " + Join(GameProbe::Popups(), ", "));
    }
    for (int presses = 0; RunUntil([] { return !GameProbe::Popups().empty(); }, 1); ++presses) {
      Do("wait 0.5");
      if (GameProbe::Popups().empty()) continue;
      if (presses > 10) throw std::runtime_error(GameProbe::Popups().back() + " does not close");
      Do("back\nwait 0.3");
    }
  }

  /// Straight to the embedded backend, behind the client's back. A refusal ends the test.
  Json Post(std::string_view path, const Json& body) {
    const Backend::Answer answer = client->EmbeddedServer().Handle("POST", path, body.Dump());
    if (answer.Status != 200) throw std::runtime_error(std::string(path) + ": " + answer.Body);
    return Json::Parse(answer.Body);
  }

  static Models::UserInit& Me() { return ServerModel::Instance()->UserInit; }
};

}  // namespace Lumaris
