// The popup manager's entries for rewards and the new class.
#include "game/data/rewards/RewardTypes.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/PopupReward.h"
#include "game/popups/rewards/PopupUserClassUp.h"
#include "game/popups/rewards/RewardData.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

using ShownPopup = PopupManager::Shown<PopupBase>;

// The task that ShowWith returns is dropped, so the caller can't wait for this popup.
void PopupManager::ShowPopupTowerLevelUp(EBlockSkillType type) {
  ShowWith<PopupReward>([type](PopupReward& popup) { popup.SetUpLevelUp(type); },
                        {.waitsItsTurn = true, .atHome = true});
}

ShownPopup PopupManager::ShowPopupRewardBox(BoxRewardType boxType, std::vector<RewardData> rewards,
                                            std::string purchaseId, std::string title,
                                            std::string contents) {
  // The set-up function captures copies, so it does not depend on the caller's objects while the
  // popup waits for its turn.
  co_return co_await ShowWith<PopupReward>(
      [=](PopupReward& popup) {
        popup.SetUpRewardBox(boxType, rewards, purchaseId, title, contents);
      },
      {.waitsItsTurn = true, .atHome = true});
}

ShownPopup PopupManager::ShowPopupRewardBox(BoxRewardType boxType, const RewardData& reward,
                                            std::string title, std::string contents) {
  // This is no coroutine: the reward is copied into a vector before the call returns, so the
  // reference need not outlive it. The empty purchase id goes with a box that is not offered
  // again.
  return ShowPopupRewardBox(boxType, {reward}, "", std::move(title), std::move(contents));
}

ShownPopup PopupManager::ShowPopupBlockReward(std::vector<RewardData> rewards) {
  co_return co_await ShowWith<PopupReward>(
      [rewards](PopupReward& popup) { popup.SetUpBlockReward(rewards, "", ""); },
      {.waitsItsTurn = true, .atHome = true});
}

// Its set-up waits for the class's icon, so it is made here, in its turn and at home as the others
// above.
ShownPopup PopupManager::ShowUserClassLevelUp() {
  co_await AwaitHome();
  co_await AwaitTurn();
  const Ref<PopupUserClassUp> popup = co_await CreatePopupAsync<PopupUserClassUp>();
  if (!popup) co_return nullptr;
  co_await popup->SetUp();
  // Loading the icon takes time in which the player may have left home, so home is checked once
  // more before opening.
  if (!IsHome()) co_await AwaitHome();
  // The popup may also have gone during those waits, so the reference is tested again before use.
  if (!popup) co_return nullptr;
  popup->OpenPopup();
  co_return popup;
}

}  // namespace Lumaris
