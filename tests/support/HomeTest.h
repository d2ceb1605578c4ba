// A fixture that boots the whole game, for tests that begin on the home screen.
#pragma once

#include "backend/GameServer.h"
#include "driver/GameProbe.h"
#include "game/app/sns/Sns.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/popups/PopupManager.h"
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

  /// How a popup goes: by the player (its close button, the back key, a tap beside it), or in a
  /// sweep of every popup that nobody chose.
  enum class EPopupClose { Button, BackKey, Dimmer, Swept };
  static constexpr EPopupClose EveryPopupClose[] = {EPopupClose::Button, EPopupClose::BackKey,
                                                    EPopupClose::Dimmer, EPopupClose::Swept};

  /// A tap at the middle of what `pattern` names where it stands now.
  std::string TapAt(std::string_view pattern) {
    const Vec2 point = client->GetHost().ScreenToWindow(ScreenProbe::PointOf(pattern));
    return Format("tap {0} {1}", point.x, point.y);
  }

  /// Closes the popup on top as `close` does (`closeButton` names its close button), then runs
  /// `press`, taken before, that many frames into the close. False where it did not close.
  bool PressAsItCloses(EPopupClose close, std::string_view closeButton, const std::string& press,
                       int frames = 0) {
    const Ref<PopupBase> popup = PopupManager::Instance()->GetActiveLastPopup();
    switch (close) {
      case EPopupClose::Button: Do(Format("tap {0}", closeButton)); break;
      case EPopupClose::BackKey: Do("back"); break;
      // Above every popup's panel.
      case EPopupClose::Dimmer: Do("tap 360 20"); break;
      case EPopupClose::Swept: PopupManager::Instance()->CloseAllPopup(); break;
    }
    if (!popup || !popup->IsClosing()) return false;
    if (frames > 0) Do(Format("wait {0}", frames / 60.0));
    Do(press);
    return true;
  }
};

}  // namespace Lumaris
