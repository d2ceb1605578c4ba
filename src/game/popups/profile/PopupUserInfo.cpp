/*
 * Builds the page's two tabs, switches between them and shares an invitation link. SetUp hands the
 * popup to both tab components, sets the texts and button actions and leaves one tab active;
 * ShowTab then turns one on and the other off together. InviteFriends runs apart from the tabs: it
 * fetches a link from the server, passes it to the share sheet and logs the invite.
 */
#include "game/popups/profile/PopupUserInfo.h"

#include "base/ScopeGuard.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/PopupUserInfoMessage.h"
#include "game/popups/profile/PopupUserInfoProfile.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/Platform.h"
#include "platform/analytics/Analytics.h"
#include "platform/links/LinkServices.h"

namespace Lumaris {

void PopupUserInfo::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(btnClose, btnTabProfile, btnTabMessage, btnInviteFriends, tabProfile, tabMessage);
  BIND(txtTitle, txtTabProfile, txtTabMessage, txtInviteTitle, txtInviteFriendsTitle);
  BIND(txtInviteFriendsDesc, imgTabProfile, imgTabMessage, rtInviteContainer, tabSprites);
}

void PopupUserInfo::SetUp(TabType tab) {
  tabProfile->SetUp(this);
  tabMessage->SetUp(this);
  txtTitle->SetKey("POPUP_USER_INFO_TITLE");
  txtTabProfile->SetKey("COMMON_TEXT_INFO");
  txtTabMessage->SetKey("POPUP_SETTING_MESSAGE_BOX");
  txtInviteTitle->SetKey("POPUP_USER_INFO_INVITE_BADGE_TITLE");
  txtInviteFriendsTitle->SetKey("POPUP_USER_INFO_INVITE_FRIENDS_TITLE");
  txtInviteFriendsDesc->SetKey("POPUP_USER_INFO_INVITE_FRIENDS_DESC");
  SetCloseButton(btnClose);
  SetButtonAction(btnTabProfile, [this] { ShowTab(TabType::TabProfile); });
  SetButtonAction(btnTabMessage, [this] { ShowTab(TabType::TabMessage); });
  SetButtonAction(btnInviteFriends, [this] { InviteFriends(); });
  tabProfile->SetActive(true);
  tabMessage->SetActive(false);
  Analytics::LogEventToBoth("lobby_profile");
  // The profile is already active at this point, so only a request for the mailbox needs the
  // switch.
  if (tab == TabType::TabMessage) ShowTab(TabType::TabMessage);
  // Without a value in the sheet the default 0 hides the banner; only 1 shows it.
  rtInviteContainer->SetActive(StaticsExtensions::GetSystem(StaticSystem::InviteBannerVisible, 0) ==
                               1);
}

void PopupUserInfo::ShowTab(TabType tab) {
  if (tab != TabType::TabProfile && tab != TabType::TabMessage) return;
  const bool isProfile = tab == TabType::TabProfile;
  tabProfile->SetActive(isProfile);
  tabMessage->SetActive(!isProfile);
  // Sprite 0 marks the chosen tab and 1 the other, so the two images take opposite indices. at()
  // throws if fewer than two sprites are bound.
  imgTabProfile->SetSprite(tabSprites.at(isProfile ? 0 : 1));
  imgTabMessage->SetSprite(tabSprites.at(isProfile ? 1 : 0));
}

Task<> PopupUserInfo::InviteFriends() {
  if (_isInviting) co_return;
  // Set before the first wait, so a second tap during the request returns above; cleared on every
  // way out, a refused request included.
  const ScopedFlag inviting(_isInviting);
  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->InviteUrl(ServerModel::Instance()->Token(), LocaleUtil::CurrentLanguage));
  if (!response.Success) co_return;
  if (ShareSheet* share = Platform::Find<ShareSheet>()) {
    share->ShareUrl(response.GetResponseModelData("url"), "");
  }
  Attribution::SendEvent("af_invite");
}

}  // namespace Lumaris
