// Every control that spends, claims or sends at its press, pressed as its popup closes or twice in
// quick succession: the request goes out once for a press on a popup that stands, and never for a
// press on one that is going, whoever closes it.
#include "LobbyTest.h"
#include "base/Text.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/PopupUserInfo.h"

namespace Lumaris {
namespace {

struct Control {
  const char* Name;
  const char* Popup;
  /// Shows the popup, where the driver's taps do not.
  std::function<void()> Show;
  /// Then brings the control to where it sends.
  const char* Script;
  /// Under the popup's node, and with this text where it is given.
  const char* Press;
  const char* PressText;
  const char* CloseButton;
  const char* Request;
  /// Whether a tap beside it closes it.
  bool IsClosedBeside = true;
};

const Control Controls[] = {
    {"rename", "PopupNickname", [] { PopupManager::Instance()->ShowPopupNickname(true); },
     "until PopupNickname\nwait 0.5\ntap infNickname\ntype {name}", "btnChangeNickname", "",
     "btnClose", "/account/profile/nickname/update"},
    {"record reset", "PopupResetMatchInfo",
     [] { PopupManager::Instance()->ShowPopupResetMatchInfo(); },
     "until PopupResetMatchInfo\nwait 0.5", "btnSubmit", "", "btnClose", "/match/statistics/reset"},
    {"report", "PopupReport", [] { PopupManager::Instance()->ShowPopupReport("rival"); },
     "until PopupReport\nwait 0.5\ntap tglMacro", "btnSubmit", "", "btnClose", "/user/report"},
    {"tower upgrade", "PopupSkillInfo", nullptr,
     "tap tabDeck/btnTab\nwait 1\ntap LobbyDeckSkillItem/normalContainer/btnItem[5]\nwait 0.5\n"
     "tap rtExtraButtonContainer/btnUpgrade\nuntil PopupSkillInfo\nwait 1",
     "btnUpgrade", "", "btnClose", "/tower/blocks/levelup"},
    {"mail claim", "PopupUserInfo",
     [] { PopupManager::Instance()->ShowPopupUserInfo(PopupUserInfo::TabType::TabMessage); },
     "until PopupUserInfoMessageViewCell[0]\nwait 1", "txtBtnConfirm", "MESSAGE_BTN_KIND_1",
     "btnClose", "/message/accept"},
    {"friend room number", "PopupMatchWithFriendReady",
     [] { PopupManager::Instance()->ShowPopupMatchWithFriendReady(false); },
     "until PopupMatchWithFriendReady\nwait 0.5\ntap infRoomNo\ntype 999999", "btnOk", "",
     "btnClose", "/match/translate/v2", false},
    {"co-op ticket", "PopupBuyCoOpTicket",
     [] { PopupManager::Instance()->ShowPopupBuyCoOpTicket(); },
     "until PopupBuyCoOpTicket\nwait 0.5", "btnBuy", "", "btnClose", "/purchase/coop_ticket"},
};

class SpendingPressTest : public LobbyTest {
 protected:
  void Open(const Control& control) {
    if (control.Show) control.Show();
    // Each account its own name, which another may not hold.
    Do(Replace(control.Script, "{name}", Format("Nova{0}", ++_accounts)));
  }

  int _accounts = 0;

  /// The middle of the control, as the driver's own tree gives it.
  std::string PlaceOf(const Control& control) {
    const std::string text = *control.PressText ? LocaleUtil::ToLocale(control.PressText) : "";
    const Json tree = Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      const std::string path = node.GetText("path");
      if (path.find(control.Popup) == std::string::npos || !path.ends_with(control.Press)) continue;
      if (!text.empty() && node.GetText("text") != text) continue;
      const auto& rect = node["rect"].Items();
      return Format("tap {0} {1}", rect[0].AsInt() + rect[2].AsInt() / 2,
                    rect[1].AsInt() + rect[3].AsInt() / 2);
    }
    throw std::runtime_error(std::string(control.Press) + " is not visible");
  }
};

// Each close the player can make (its button, the back key, a tap beside it) and a sweep of every
// popup, with the press as the close is set going and three frames into it; and two presses two
// frames apart on a popup that stands, with the answer slow. Each on a new launch. Before, a
// rename, a record reset, a report, a tower upgrade and a mail claim pressed as their popup closed
// were sent, and paid for where they cost; a friend's room number was looked up, out of the few
// lookups that the backend allows, and its refusal told over the lobby.
TEST_F(SpendingPressTest, AControlThatSpendsSendsOnceForAPressOnItsPopupAndNeverAsItCloses) {
  for (const Control& control : Controls) {
    // The two presses last, as the account stays from one launch to the next.
    std::vector<std::optional<EPopupClose>> moments(std::begin(EveryPopupClose),
                                                    std::end(EveryPopupClose));
    moments.emplace_back();
    for (const std::optional<EPopupClose> close : moments) {
      for (const int frames : {0, 3}) {
        if ((!close && frames > 0) || (close == EPopupClose::Dimmer && !control.IsClosedBeside)) {
          continue;
        }
        SCOPED_TRACE(Format("{0}, {1}", control.Name,
                            close ? Format("close {0}, pressed {1} frames into it",
                                           static_cast<int>(*close), frames)
                                  : std::string("pressed twice")));
        Start({{SetCurrency, Json::Object({{"gold", 50000}, {"dia_free", 5000}})},
               {"/test/tower/exp", Json::Object({{"block_id", 19}, {"exp", 50}})}});
        Open(control);
        const std::string press = PlaceOf(control);
        if (!close) {
          SetDelay(0.5);
          Do(press + "\nwait 0.033\n" + press + "\nwait 3");
          EXPECT_EQ(Sent(control.Request).size(), 1u);
          SetDelay(0);
          continue;
        }
        const std::string closeButton = Format("{0}/{1}", control.Popup, control.CloseButton);
        ASSERT_TRUE(PressAsItCloses(*close, closeButton, press, frames));
        Do("wait 3");
        EXPECT_EQ(Sent(control.Request).size(), 0u);
        EXPECT_TRUE(GameProbe::Popups().empty()) << GameProbe::Popups()[0];
      }
    }
  }
}

}  // namespace
}  // namespace Lumaris
