// The player's own page: the profile and the mailbox, and the banner that invites friends.
#pragma once

#include "engine/render/Sprite.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

class PopupUserInfoMessage;
class PopupUserInfoProfile;

class PopupUserInfo : public PopupBase {
 public:
  enum class TabType { TabProfile, TabMessage };

  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupUserInfo/PopupUserInfo"};

  void BindFields(Fields& fields) override;
  void SetUp(TabType tab);
  void ShowTab(TabType tab);

 private:
  Task<> InviteFriends();

  Ref<Button> btnClose, btnTabProfile, btnTabMessage, btnInviteFriends;
  Ref<PopupUserInfoProfile> tabProfile;
  Ref<PopupUserInfoMessage> tabMessage;
  Ref<Text> txtTitle, txtTabProfile, txtTabMessage, txtInviteTitle, txtInviteFriendsTitle;
  Ref<Text> txtInviteFriendsDesc;
  Ref<Image> imgTabProfile, imgTabMessage;
  Ref<Node> rtInviteContainer;
  /// The chosen tab's, then the other's.
  std::vector<Sprite> tabSprites;
  bool _isInviting = false;
};

}  // namespace Lumaris
