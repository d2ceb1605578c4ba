// The two choices before a match: a stranger or a friend, and then whose room.
#pragma once

#include "game/popups/PopupBase.h"

namespace Velmora {
class Button;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupMatchReady : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupMatchReady"};

  void SetUp();
  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  void OnBtnPlayWithFriendClicked();
  void OnBtnPlayQuickClicked();

  Ref<Text> txtTitle, txtContents;
  Ref<Node> objPvpArt, objCoOpArt;
  Ref<Button> btnPlayWithFriend, btnPlayQuick, btnClose;
};

class PopupMatchWithFriend : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupMatchWithFriend"};

  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  void OnBtnCreateRoomClicked();
  void OnBtnJoinRoomClicked();

  Ref<Button> btnCreateRoom, btnJoinRoom, btnClose;
};

}  // namespace Lumaris
