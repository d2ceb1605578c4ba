#include <gmock/gmock.h>

#include <algorithm>

#include "LobbyTest.h"
#include "game/app/sns/Sns.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PopupCredit.h"
#include "game/popups/common/PopupAlert.h"
#include "game/popups/rewards/RewardData.h"
#include "game/realtime/RelayServer.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {
namespace {

using testing::UnorderedElementsAre;

class PopupTurnTest : public LobbyTest {
 protected:
  bool OpensWithinASecond(const std::string& popup) {
    for (int frame = 0; frame < 60; ++frame) {
      if (std::ranges::count(GameProbe::Popups(), popup) > 0) return true;
      client->GetDriver().Step();
    }
    return false;
  }
};

// Every popup that the game asks for once, with nobody to ask again (a reward, the new class, the
// match's intro, the new towers' notice, the ad box, the choice of account, the way into a match
// that follows one that closed), asked for in each frame of another popup's making, made anew or
// from the cache, beside a popup or an alert: it waits its turn and is shown, where it was once
// lost without a word.
TEST_F(PopupTurnTest, APopupTheGameAsksForWhileAnotherIsMadeWaitsItsTurn) {
  Start();
  const Ref<PopupManager> popups = PopupManager::Instance();
  const RewardData gold{.ContentsType = RewardData::EContentsType::Gold, .Count = 10};
  const auto box = std::make_shared<StaticRewardBox>();
  struct Asked {
    std::string popup;
    std::function<void()> ask;
    std::function<void()> close = nullptr;
  };
  const std::vector<Asked> asked{
      {"PopupReward",
       [&] { popups->ShowPopupRewardBox(BoxRewardType::DailyFree, gold, "Title", ""); }},
      {"PopupReward", [&] { popups->ShowPopupBlockReward({gold}); }},
      {"PopupReward", [&] { popups->ShowPopupTowerLevelUp(EBlockSkillType::Fire); }},
      {"PopupUserClassUp", [&] { popups->ShowUserClassLevelUp(); }},
      {"PopupDefenceStart", [&] { popups->ShowPopupDefenceStart(); }},
      {"PopupNoticeNewTower", [&] { popups->ShowPopupNoticeNewTower({1}); }},
      {"PopupRoyalGoods", [&] { popups->ShowPopupAdBoxGoods(box); }},
      {"PopupMatchReady", [&] { popups->ShowPopupMatchReady(true); }},
      {"PopupMatchWaitForOpponent", [&] { popups->ReservePopupMatchQuick(); },
       [&] { Server::Instance()->Relay->LeaveRoom(true); }},
      {"PopupSnsLinkTarget",
       [&] {
         popups->ShowPopupSnsLinkChoose(Sns::PlatformType::facebook, Json::Parse("{}"),
                                        Json::Parse("{}"));
       }},
  };
  const std::vector<Asked> makers{
      {"PopupCredit", [&] { popups->ShowPopupCredit(); },
       [&] { popups->ClosePopupByType<PopupCredit>(); }},
      {"PopupAlert", [&] { popups->ShowAlert("KEY"); },
       [&] { popups->ClosePopupByType<PopupAlert>(); }},
  };
  for (const bool cached : {false, true}) {
    for (const Asked& maker : makers) {
      for (size_t kind = 0; kind < asked.size(); ++kind) {
        for (int frame = 0;; ++frame) {
          SCOPED_TRACE(testing::Message() << "cached " << cached << ", beside " << maker.popup
                                          << ", popup " << kind << ", frame " << frame);
          if (!cached) popups->ClearAllCachedPopups();
          maker.ask();
          for (int each = 0; each < frame; ++each) client->GetDriver().Step();
          const bool isMade = !GameProbe::Popups().empty();
          asked[kind].ask();
          // A reserved one opens once the other has gone; the rest open beside it.
          Do("wait 0.5");
          maker.close();
          EXPECT_TRUE(OpensWithinASecond(asked[kind].popup));
          if (asked[kind].close) asked[kind].close();
          popups->CloseAllPopup();
          Do("wait 1");
          if (isMade) break;
        }
      }
    }
  }
}

// Several ask in the same making: those that wait are made one after another and all shown, a
// second of a class among them is still refused, and so is what a tap asks for then.
TEST_F(PopupTurnTest, ThoseThatWaitTheirTurnAreMadeInTurnAndTheRestAreStillRefused) {
  Start();
  const Ref<PopupManager> popups = PopupManager::Instance();
  const RewardData gold{.ContentsType = RewardData::EContentsType::Gold, .Count = 10};
  popups->ShowPopupCredit();
  const auto reward = popups->ShowPopupBlockReward({gold});
  const auto again = popups->ShowPopupBlockReward({gold});
  const auto classUp = popups->ShowUserClassLevelUp();
  const auto alert = popups->ShowAlert("KEY");
  popups->ShowPopupSetting();
  Do("wait 1");
  EXPECT_THAT(GameProbe::Popups(),
              UnorderedElementsAre("PopupCredit", "PopupReward", "PopupUserClassUp", "PopupAlert"));
  EXPECT_TRUE(reward.Result());
  EXPECT_FALSE(again.Result());
}

}  // namespace
}  // namespace Lumaris
