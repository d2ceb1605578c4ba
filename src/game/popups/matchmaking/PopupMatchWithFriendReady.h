// A friend match's room: the host is shown its number and waits, and the guest types that in.
#pragma once

#include <string_view>

#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/popups/PopupBase.h"
#include "game/server/ResponseData.h"

namespace Velmora {
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupMatchWithFriendReady : public PopupBase, public ObserverManager::IReceiver {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupMatchWithFriendReady"};
  /// Milliseconds for which a host waits.
  static constexpr int TimeForAutoClose = 300000;

  void SetUp(bool isCreateRoom);
  void ClosePopupByBackButton(PopupCallback onClosed, bool destroy) override;
  void BindFields(Fields& fields) override;
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// A room that is being made is waited for first, so that the server hears of its end.
  Task<> CancelAndLeaveRoom(bool closePopup);
  void LeaveRoom(bool closePopup);
  void ShowErrorPopup(std::string_view titleKey, std::string_view contentsKey);

 private:
  void PreOpen() override;
  void PostOpen() override;
  void PreClose() override;
  // A tap outside is Close: closing without leaving would keep the room open for nobody.
  void OnDimmedBgClicked() override { CancelAndLeaveRoom(true); }
  Task<> CreateRoom();
  void OnBtnCopyCodeClicked();
  Task<> OnBtnOkClicked();
  void JoinRoom(const ResponseData& match);

  Ref<Text> txtTitle, txtContents, txtRoomNo;
  Ref<InputField> infRoomNo;
  Ref<Button> btnOk, btnCancel, btnClose, btnCopyCode;
  Ref<Image> imgCopyCode;
  Ref<RectTransform> objLoadingEffect;
  bool _isCreateRoom = false;
  bool _isWaitingCreateRoom = false;
  bool _isCancelling = false;
  bool _isTranslating = false;
  Task<> _autoClose;
};

}  // namespace Lumaris
