#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/events/LobbyEvent.h"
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
#include "game/lobby/shop/LobbyShop.h"
#include "game/lobby/towers/HoldDetectButton.h"
#include "game/lobby/towers/LobbyHomeSkillSlot.h"
#include "game/lobby/towers/SimpleUserTowerInfo.h"
#include "game/lobby/tutorial/LobbyTutorialView.h"

namespace Lumaris {

void RegisterLobbyComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(HoldDetectButton);
  REGISTER_COMPONENT(LobbyDeck);
  REGISTER_COMPONENT(LobbyEvent);
  REGISTER_COMPONENT(LobbyHome);
  REGISTER_COMPONENT(LobbyHomeCoOpBox);
  REGISTER_COMPONENT(LobbyHomeSkillSlot);
  REGISTER_COMPONENT(LobbyMain);
  REGISTER_COMPONENT(LobbyRank);
  REGISTER_COMPONENT(LobbyRankCoopItem);
  REGISTER_COMPONENT(LobbyRankCoopScrollView);
  REGISTER_COMPONENT(LobbyRankPvpItem);
  REGISTER_COMPONENT(LobbyRankPvpScrollView);
  REGISTER_COMPONENT(LobbyRankSkillItem);
  REGISTER_COMPONENT(LobbyRankUserInfo);
  REGISTER_COMPONENT(LobbyShop);
  REGISTER_COMPONENT(LobbyTab);
  REGISTER_COMPONENT(LobbyTabItem);
  REGISTER_COMPONENT(LobbyTopUi);
  REGISTER_COMPONENT(LobbyTutorialView);
  REGISTER_COMPONENT(RewardParticle);
  REGISTER_COMPONENT(SimpleUserTowerInfo);
  REGISTER_COMPONENT(TabSlider);
  REGISTER_COMPONENT(UiSeasonPass);
  REGISTER_COMPONENT(UiSeasonPassCell);
  REGISTER_COMPONENT(UiSeasonPassNotEnoughExpBubble);
  REGISTER_COMPONENT(UiSeasonPassScrollView);
}

}  // namespace Lumaris
