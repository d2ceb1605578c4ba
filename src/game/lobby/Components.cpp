/*
 * Enters the lobby's component classes in the component table, one line for each class, when
 * RegisterLobbyComponents is called. Nothing else happens here. A new component needs both its
 * header among the includes and its own line in the list, and the two are ordered differently: the
 * includes by folder, the list by class name.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/deck/LobbyDeckCriticalInfo.h"
#include "game/lobby/deck/LobbyDeckEquippedItem.h"
#include "game/lobby/deck/LobbyDeckScrollView.h"
#include "game/lobby/deck/LobbyDeckSkillContainer.h"
#include "game/lobby/deck/LobbyDeckSkillItem.h"
#include "game/lobby/deck/LobbySkillChangeSkillView.h"
#include "game/lobby/deck/LobbySkillItem.h"
#include "game/lobby/events/LobbyEvent.h"
#include "game/lobby/events/LobbyEventPage.h"
#include "game/lobby/events/LobbyEventPlayViews.h"
#include "game/lobby/events/LobbyEventRankScrollView.h"
#include "game/lobby/events/LobbyEventRankView.h"
#include "game/lobby/events/LobbyEventUserInfo.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/lobby/home/LobbyHomeCoOpBox.h"
#include "game/lobby/rank/LobbyRank.h"
#include "game/lobby/rank/LobbyRankItems.h"
#include "game/lobby/rank/LobbyRankScrollViews.h"
#include "game/lobby/rank/LobbyRankSkillItem.h"
#include "game/lobby/rank/LobbyRankUserInfo.h"
#include "game/lobby/rewards/RewardParticle.h"
#include "game/lobby/seasonpass/UiSeasonPass.h"
#include "game/lobby/seasonpass/UiSeasonPassCell.h"
#include "game/lobby/seasonpass/UiSeasonPassNotEnoughExpBubble.h"
#include "game/lobby/seasonpass/UiSeasonPassScrollView.h"
#include "game/lobby/shell/LobbyTab.h"
#include "game/lobby/shell/LobbyTabItem.h"
#include "game/lobby/shell/LobbyTopUi.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/lobby/shop/DailyGoodsItem.h"
#include "game/lobby/shop/LimitedGoodsItem.h"
#include "game/lobby/shop/LobbyShop.h"
#include "game/lobby/shop/OwnedLook.h"
#include "game/lobby/shop/ShopCancellationContainer.h"
#include "game/lobby/shop/ShopCountdown.h"
#include "game/lobby/shop/ShopDailyGoodsContainer.h"
#include "game/lobby/shop/ShopDiaGoodsContainer.h"
#include "game/lobby/shop/ShopGoldGoodsContainer.h"
#include "game/lobby/shop/ShopLimitedGoodsContainer.h"
#include "game/lobby/shop/ShopPremiumGoodsContainer.h"
#include "game/lobby/shop/ShopRoyalGoodsContainer.h"
#include "game/lobby/towers/HoldDetectButton.h"
#include "game/lobby/towers/LobbyHomeSkillSlot.h"
#include "game/lobby/towers/SimpleUserTowerInfo.h"
#include "game/lobby/tutorial/LobbyTutorialView.h"

namespace Lumaris {

// Classes are entered by their C++ names, so renaming one means changing its line here and moving
// it to its new place in the order.
void RegisterLobbyComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(DailyGoodsItem);
  // DiaGoodsItem, GoldGoodsItem and RoyalGoodsItem have no include named after them, unlike
  // DailyGoodsItem and LimitedGoodsItem; their declarations come in through headers of other
  // names.
  REGISTER_COMPONENT(DiaGoodsItem);
  REGISTER_COMPONENT(GoldGoodsItem);
  REGISTER_COMPONENT(HoldDetectButton);
  REGISTER_COMPONENT(LimitedGoodsItem);
  REGISTER_COMPONENT(LobbyDeck);
  REGISTER_COMPONENT(LobbyDeckCriticalInfo);
  // Also declared in a header of another name. The order is letter by letter, so Anim puts it
  // ahead of LobbyDeckEquippedItem.
  REGISTER_COMPONENT(LobbyDeckEquipAnim);
  REGISTER_COMPONENT(LobbyDeckEquippedItem);
  REGISTER_COMPONENT(LobbyDeckScrollView);
  REGISTER_COMPONENT(LobbyDeckSkillContainer);
  REGISTER_COMPONENT(LobbyDeckSkillItem);
  REGISTER_COMPONENT(LobbyEvent);
  // The includes for the event tab are split by kind, such as play views, rank views and user
  // info, while the classes are also split by mode: ChallengeMode, Solo and SupportTower.
  REGISTER_COMPONENT(LobbyEventChallengeMode);
  REGISTER_COMPONENT(LobbyEventChallengeModePlayView);
  REGISTER_COMPONENT(LobbyEventChallengeModeRankItem);
  REGISTER_COMPONENT(LobbyEventChallengeModeRankScrollView);
  REGISTER_COMPONENT(LobbyEventChallengeModeRankView);
  REGISTER_COMPONENT(LobbyEventChallengeModeUserInfo);
  REGISTER_COMPONENT(LobbyEventRank);
  REGISTER_COMPONENT(LobbyEventSolo);
  REGISTER_COMPONENT(LobbyEventSupportTower);
  REGISTER_COMPONENT(LobbyEventSupportTowerRankItem);
  REGISTER_COMPONENT(LobbyEventSupportTowerRankScrollView);
  REGISTER_COMPONENT(LobbyEventSupportTowerUserInfo);
  // LobbyMain holds this tab and the deck, event, rank and shop tabs as LobbyViewBase. That base
  // has no line of its own in the list.
  REGISTER_COMPONENT(LobbyHome);
  REGISTER_COMPONENT(LobbyHomeCoOpBox);
  REGISTER_COMPONENT(LobbyHomeSkillSlot);
  REGISTER_COMPONENT(LobbyMain);
  REGISTER_COMPONENT(LobbyRank);
  // The co-op and PvP rank classes each take a line, though the includes name them together in the
  // plural.
  REGISTER_COMPONENT(LobbyRankCoopItem);
  REGISTER_COMPONENT(LobbyRankCoopScrollView);
  REGISTER_COMPONENT(LobbyRankPvpItem);
  REGISTER_COMPONENT(LobbyRankPvpScrollView);
  REGISTER_COMPONENT(LobbyRankSkillItem);
  REGISTER_COMPONENT(LobbyRankUserInfo);
  REGISTER_COMPONENT(LobbyShop);
  REGISTER_COMPONENT(LobbySkillChangeSkillView);
  REGISTER_COMPONENT(LobbySkillItem);
  REGISTER_COMPONENT(LobbyTab);
  REGISTER_COMPONENT(LobbyTabItem);
  REGISTER_COMPONENT(LobbyTopUi);
  // LobbyMain makes this view from its own asset when a tutorial starts, and so does not bind it
  // as a field like the tabs.
  REGISTER_COMPONENT(LobbyTutorialView);
  REGISTER_COMPONENT(OwnedLook);
  REGISTER_COMPONENT(RewardParticle);
  REGISTER_COMPONENT(RoyalGoodsItem);
  // The Shop prefix puts the containers apart from the items. ShopPremiumGoodsContainer is the one
  // goods container without an item of the matching name in the list.
  REGISTER_COMPONENT(ShopCancellationContainer);
  REGISTER_COMPONENT(ShopCountdown);
  REGISTER_COMPONENT(ShopDailyGoodsContainer);
  REGISTER_COMPONENT(ShopDiaGoodsContainer);
  REGISTER_COMPONENT(ShopGoldGoodsContainer);
  REGISTER_COMPONENT(ShopLimitedGoodsContainer);
  REGISTER_COMPONENT(ShopPremiumGoodsContainer);
  REGISTER_COMPONENT(ShopRoyalGoodsContainer);
  REGISTER_COMPONENT(SimpleUserTowerInfo);
  REGISTER_COMPONENT(TabSlider);
  REGISTER_COMPONENT(UiSeasonPass);
  REGISTER_COMPONENT(UiSeasonPassCell);
  REGISTER_COMPONENT(UiSeasonPassNotEnoughExpBubble);
  REGISTER_COMPONENT(UiSeasonPassScrollView);
}

}  // namespace Lumaris
