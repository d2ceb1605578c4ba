// The lobby's questions with a choice pending, swept with every popup as the network's alert or a
// reset sweeps them, with each button pressed before the sweep, as it runs and not at all: a press
// on a button that was on screen is the player's answer, and a question swept with no press
// answers nothing.
#include <gmock/gmock.h>

#include "base/Text.h"
#include "driver/GameProbe.h"
#include "game/app/AdManager.h"
#include "game/app/sns/Sns.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/SettingTabHome.h"
#include "support/InterceptedTest.h"

namespace Lumaris {
namespace {

enum class EQuestion { Logout, Unregister, AdNotReady };

/// What the player does: nothing, or a press on the first or second button before the sweep or
/// that many frames into it.
struct Press {
  const char* name;
  bool isFirst;
  bool isPressed;
  /// Before the sweep where negative.
  int frames;
};

constexpr Press EveryPress[] = {
    {"Nothing", true, false, 0},          {"FirstBeforeIt", true, true, -1},
    {"FirstAfter0Frames", true, true, 0}, {"FirstAfter3Frames", true, true, 3},
    {"FirstAfter6Frames", true, true, 6}, {"SecondAfter0Frames", false, true, 0},
};

class LobbyQuestionSwept : public InterceptedTest,
                           public testing::WithParamInterface<std::tuple<EQuestion, Press>> {
 protected:
  void SetUp() override {
    Sns::HasLogout = false;
    LaunchIntercepted();
    AwaitHome();
  }

  /// Puts the question up, as the player would reach it.
  void Ask(EQuestion question) {
    const Ref<PopupManager> popups = PopupManager::Instance();
    switch (question) {
      case EQuestion::Logout:
        popups->ShowPopupSetting();
        Do("until btnUnregister\nwait 0.5");
        // A guest's button links; a linked account's signs out, with this question.
        SettingTabHome::ShowLogoutAlert();
        break;
      case EQuestion::Unregister:
        popups->ShowPopupSetting();
        Do("until btnUnregister\nwait 0.5\ntap btnUnregister");
        break;
      case EQuestion::AdNotReady:
        // The stand-in has no ad for a while after one that went unfilled.
        _firstAd = AdManager::Instance()->Watch(AdManager::EPlacement::AdMessage);
        Do("until NativeDialog\nwait 0.3\ntap NativeDialog/btnCancel\nwait 0.5");
        _ad = AdManager::Instance()->Watch(AdManager::EPlacement::AdMessage);
        break;
    }
    Do("until PopupAlert\nwait 0.5");
  }

  Task<bool> _firstAd, _ad;
};

TEST_P(LobbyQuestionSwept, TakesTheButtonPressedOnItAsTheAnswerAndNoPressAsNone) {
  const auto& [question, press] = GetParam();
  Ask(question);
  const std::string tap = TapAt(press.isFirst ? "PopupAlert/btnOk" : "PopupAlert/btnCancel");
  if (press.isPressed && press.frames < 0) Do(tap);
  const Ref<PopupBase> alert = PopupManager::Instance()->GetActiveLastPopup();
  PopupManager::Instance()->CloseAllPopup();
  ASSERT_TRUE(alert->IsClosing());
  if (press.isPressed && press.frames >= 0) {
    if (press.frames > 0) Do(Format("wait {0}", press.frames / 60.0));
    Do(tap);
  }
  const bool isConfirmed = press.isPressed && press.isFirst;
  switch (question) {
    case EQuestion::Logout:
      Do("wait 1");
      EXPECT_EQ(Sns::HasLogout, isConfirmed);
      break;
    case EQuestion::Unregister:
      Do("wait 2");
      EXPECT_EQ(Sent("/user/unregister").size(), isConfirmed ? 1u : 0u);
      // An account deleted is forgotten here too, and the game boots again.
      if (isConfirmed) EXPECT_NO_THROW(AwaitRestart());
      break;
    case EQuestion::AdNotReady: {
      // Its second button tries the ad again, which brings the question back; nothing else does.
      const bool isTriedAgain = press.isPressed && !press.isFirst;
      // The swept one is gone by then; the ad takes longer to be found missing again.
      Do("wait 0.3");
      EXPECT_EQ(
          RunUntil([] { return GameProbe::Popups() == std::vector<std::string>{"PopupAlert"}; }, 4),
          isTriedAgain);
      if (isTriedAgain) Do("wait 0.5\ntap PopupAlert/btnOk\nwait 0.5");
      EXPECT_EQ(GameProbe::Popups(), std::vector<std::string>{});
      ASSERT_TRUE(RunUntil([this] { return !_ad.IsRunning(); }, 2)) << "the ad's caller hears";
      EXPECT_FALSE(Await(std::move(_ad)));
      break;
    }
  }
}

std::string NameOf(const testing::TestParamInfo<std::tuple<EQuestion, Press>>& info) {
  constexpr const char* Questions[] = {"Logout", "Unregister", "AdNotReady"};
  return Format("{0}_{1}", Questions[static_cast<int>(std::get<0>(info.param))],
                std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(Every, LobbyQuestionSwept,
                         testing::Combine(testing::Values(EQuestion::Logout, EQuestion::Unregister,
                                                          EQuestion::AdNotReady),
                                          testing::ValuesIn(EveryPress)),
                         NameOf);

}  // namespace
}  // namespace Lumaris
