/*
 * Enters the popup classes, their helper components and the popup manager in the engine's
 * component table. It is one flat function without branches or state of its own: a tag first, then
 * a registration for each class. The includes belong to the list as much as the calls do, since
 * the registered classes are declared there, and some of those headers bring in more than one.
 */
#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PopupChangeLanguage.h"
#include "game/popups/account/PopupCredit.h"
#include "game/popups/account/PopupMaintenance.h"
#include "game/popups/account/PopupNickname.h"
#include "game/popups/account/PopupNoticeNewTower.h"
#include "game/popups/account/PopupPushAlert.h"
#include "game/popups/account/PopupReport.h"
#include "game/popups/account/PopupResetMatchInfo.h"
#include "game/popups/account/PopupServiceShutDown.h"
#include "game/popups/account/PopupTermsPrivacy.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/popups/common/Notification.h"
#include "game/popups/common/PopupAlert.h"
#include "game/popups/common/PopupLoading.h"
#include "game/popups/events/DefenceUserInfoEvents.h"
#include "game/popups/events/PopupEventEnd.h"
#include "game/popups/events/PopupEventInfo.h"
#include "game/popups/match/DefenceEndTitleWinLose.h"
#include "game/popups/match/DefenceUserInfo.h"
#include "game/popups/match/DefenceUserTowerInfo.h"
#include "game/popups/match/PopupDefenceEnd.h"
#include "game/popups/match/PopupDefenceStart.h"
#include "game/popups/match/PopupRandomBoss.h"
#include "game/popups/matchmaking/PopupMatchReady.h"
#include "game/popups/matchmaking/PopupMatchWaitForOpponent.h"
#include "game/popups/matchmaking/PopupMatchWithFriendReady.h"
#include "game/popups/profile/PopupSetting.h"
#include "game/popups/profile/PopupSnsLink.h"
#include "game/popups/profile/PopupUserInfo.h"
#include "game/popups/profile/PopupUserInfoMessage.h"
#include "game/popups/profile/PopupUserInfoProfile.h"
#include "game/popups/profile/SettingTabHome.h"
#include "game/popups/profile/SettingTabMatchHistory.h"
#include "game/popups/profile/SettingTabUpdateNote.h"
#include "game/popups/rewards/PopupReward.h"
#include "game/popups/rewards/PopupRewardBoxEffect.h"
#include "game/popups/rewards/PopupRewardResultView.h"
#include "game/popups/rewards/PopupUserClassUp.h"
#include "game/popups/seasonpass/PopupSeasonPass.h"
#include "game/popups/seasonpass/PopupSeasonPassInfo.h"
#include "game/popups/shop/PopupBuyCoOpTicket.h"
#include "game/popups/shop/PopupDailyGoods.h"
#include "game/popups/shop/PopupGoldGoods.h"
#include "game/popups/shop/PopupRoyalGoods.h"
#include "game/popups/shop/RoyalGoodsTowerInfo.h"
#include "game/popups/shop/RoyalRewardInfo.h"
#include "game/popups/towers/PopupSkillInfo.h"
#include "game/popups/towers/SkillInfoItem.h"

namespace Lumaris {

// `PopupBase` is not in the list: the concrete classes are registered, and `PopupManager` reaches
// them through `GetComponent<PopupBase>`. A new popup therefore needs its own line here and its
// header above.
void RegisterPopupsComponents() {
  // A tag is given as text, together with a list of names, whereas the entries below are given as
  // class names. Renaming one of those classes means changing its line too.
  ComponentTable::AddTag("Popup", {"RectTransform"});
  REGISTER_COMPONENT(DefenceEndTitleWinLose);
  REGISTER_COMPONENT(DefenceUserInfo);
  // Neither this class nor the next has a header named after it above; their declarations come in
  // with a header of another name.
  REGISTER_COMPONENT(DefenceUserInfoChallengeMode);
  REGISTER_COMPONENT(DefenceUserInfoSupportTower);
  REGISTER_COMPONENT(DefenceUserTowerInfo);
  REGISTER_COMPONENT(LoadingEffect);
  REGISTER_COMPONENT(Notification);
  REGISTER_COMPONENT(PopupAlert);
  REGISTER_COMPONENT(PopupBuyCoOpTicket);
  // The support tower counterparts of these two stand near the end of the list, so a change to the
  // event popups may touch both places.
  REGISTER_COMPONENT(PopupChallengeModeEventInfo);
  REGISTER_COMPONENT(PopupChallengeModeGroupEventInfo);
  REGISTER_COMPONENT(PopupChangeLanguage);
  REGISTER_COMPONENT(PopupCredit);
  REGISTER_COMPONENT(PopupDailyGoods);
  REGISTER_COMPONENT(PopupDefenceEnd);
  REGISTER_COMPONENT(PopupDefenceStart);
  REGISTER_COMPONENT(PopupGoldGoods);
  // The order is only roughly alphabetical, as here, where the event popups follow
  // `PopupGoldGoods`. Search for a class by name before adding it, or it may be entered twice.
  REGISTER_COMPONENT(PopupEventChallengeModeEnd);
  REGISTER_COMPONENT(PopupEventSupportTowerEnd);
  // `PopupManager::Initialize` creates this one itself, ahead of any request.
  REGISTER_COMPONENT(PopupLoading);
  REGISTER_COMPONENT(PopupMaintenance);
  // Not a popup but the component that creates and stacks them; it binds its fields through
  // `BindFields` as they do.
  REGISTER_COMPONENT(PopupManager);
  REGISTER_COMPONENT(PopupMatchReady);
  REGISTER_COMPONENT(PopupMatchWaitForOpponent);
  REGISTER_COMPONENT(PopupMatchWithFriend);
  REGISTER_COMPONENT(PopupMatchWithFriendReady);
  REGISTER_COMPONENT(PopupNickname);
  REGISTER_COMPONENT(PopupNoticeNewTower);
  REGISTER_COMPONENT(PopupNoticeNewTowerItem);
  REGISTER_COMPONENT(PopupPushAlert);
  REGISTER_COMPONENT(PopupRandomBoss);
  REGISTER_COMPONENT(PopupSetting);
  REGISTER_COMPONENT(PopupSnsLink);
  REGISTER_COMPONENT(PopupSnsLinkTarget);
  REGISTER_COMPONENT(PopupUserInfo);
  REGISTER_COMPONENT(PopupUserInfoMessage);
  REGISTER_COMPONENT(PopupUserInfoMessageView);
  // Views, cells and items are components in their own right, so each has its own entry beside the
  // popup or tab it serves. A control inside one can ask `PopupBase::IsClosingAround` about the
  // popup that holds it.
  REGISTER_COMPONENT(PopupUserInfoMessageViewCell);
  REGISTER_COMPONENT(PopupUserInfoProfile);
  REGISTER_COMPONENT(SettingTabHome);
  REGISTER_COMPONENT(SettingTabMatchHistory);
  REGISTER_COMPONENT(SettingTabMatchHistoryCell);
  REGISTER_COMPONENT(SettingTabMatchHistoryItemSkillUi);
  REGISTER_COMPONENT(SettingTabUpdateNote);
  REGISTER_COMPONENT(SettingTabUpdateNoteCell);
  REGISTER_COMPONENT(PopupReport);
  REGISTER_COMPONENT(PopupResetMatchInfo);
  REGISTER_COMPONENT(PopupReward);
  REGISTER_COMPONENT(PopupRewardBoxEffect);
  REGISTER_COMPONENT(PopupRewardResultView);
  REGISTER_COMPONENT(PopupRewardResultViewItem);
  REGISTER_COMPONENT(PopupSeasonPass);
  REGISTER_COMPONENT(PopupSeasonPassInfo);
  REGISTER_COMPONENT(PopupRoyalGoods);
  REGISTER_COMPONENT(PopupServiceShutDown);
  REGISTER_COMPONENT(PopupSkillInfo);
  REGISTER_COMPONENT(PopupSupportTowerEventInfo);
  REGISTER_COMPONENT(PopupSupportTowerGroupEventInfo);
  REGISTER_COMPONENT(PopupTermsPrivacy);
  REGISTER_COMPONENT(PopupUserClassUp);
  REGISTER_COMPONENT(RoyalGoodsTowerInfo);
  REGISTER_COMPONENT(RoyalGoodsTowerInfoItem);
  REGISTER_COMPONENT(RoyalRewardInfo);
  REGISTER_COMPONENT(SkillInfoItem);
}

}  // namespace Lumaris
