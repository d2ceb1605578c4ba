// The mailbox: the ad offer, the server's notices and the player's mail, each with its reward,
// the time it has left and a button that accepts it. A seen-cache in the local store tells the
// top bar whether something is new.
#pragma once

#include <optional>

#include "base/DateTime.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/framework/events/ObserverManager.h"
#include "game/server/records/MessageItem.h"
#include "game/server/records/NoticeRecords.h"
#include "game/ui/ScrollViewController.h"

namespace Velmora {
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LoadingEffect;
class PopupUserInfo;

struct MessageViewItem {
  enum class MessageType { Normal, Notice, Ad };

  std::optional<Models::MsgNoticeItem> Notice;
  std::optional<Models::MessageItem> Message;
  MessageType Type = MessageType::Normal;
};

class PopupUserInfoMessageView : public ScrollViewController<MessageViewItem>,
                                 public ObserverManager::IReceiver {
 public:
  /// How long an ad offer that was seen stays old news, in seconds.
  static constexpr int64_t AdMessageUnreadNotificationTime = 21600;

  void SetUp(Ref<LoadingEffect> loadingEffect);
  void UpdateList();
  void OnReceive(EObserverKey key, Hashtable& param) override;

  static bool CheckAdMessageAvailable();
  static void UpdateUnreadMessageCache();
  static bool HasUnreadMessage();

  /// One accept at a time across the whole list.
  bool IsAccepting = false;

 private:
  void OnEnable() override;
  void OnDisable() override;
  Task<> Refresh(Ref<LoadingEffect> loadingEffect);
  void Redisplay() { ReloadData(false, false); }

  int _ctsId = 0;
};

class PopupUserInfoMessageViewCell : public ScrollViewBaseCell<MessageViewItem> {
 public:
  static constexpr float RewardImgSize = 70;

  void BindFields(Fields& fields) override;
  void UpdateContent(const MessageViewItem& item) override;

  static DateTime GetEndDate(int64_t expires);
  /// The time left, in the largest units that say it, or empty once it is over.
  static std::string RemainTimeText(TimeSpan remaining);

 private:
  void OnAwake() override;
  void SetMessageItem(const Models::MessageItem& message);
  void SetNoticeItem(const Models::MsgNoticeItem& notice);
  void SetAdMessageItem();
  void ShowLook(int index);
  /// The reward's icon, or the letter of an item without one, fitted into its well.
  void ShowIcon(Sprite icon);
  Task<> DisplayRemainTimeRoutine(DateTime end);
  Task<> AcceptMessage();
  Task<bool> Accept(MessageViewItem item);

  Ref<Image> imgBg, imgRewardIcon, imgRewardIconBg, imgBtnConfirm, imgBtnConfirmAd;
  Ref<Text> txtTitle, txtContents, txtRemainTime, txtBtnConfirm;
  Ref<Button> btnConfirm;
  // Mail and notices first, the ad offer second.
  std::vector<Sprite> bgSprites, rewardBgSprites, btnConformSprites;
  Sprite letterSprite;
  MessageViewItem _item;
  int _countdownId = 0;
};

class PopupUserInfoMessage : public Component {
 public:
  void BindFields(Fields& fields) override;
  void SetUp(Ref<PopupUserInfo> basePopup);

 private:
  Ref<PopupUserInfoMessageView> messageViewView;
  Ref<LoadingEffect> loadingEffect;
  Ref<PopupUserInfo> _basePopup;
};

}  // namespace Lumaris
