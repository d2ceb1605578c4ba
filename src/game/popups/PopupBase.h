// The base of every popup: its opening and closing, its dimming, and the results that it hands to
// whoever opened it. A popup class names its template:
//
//   static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupNickname"};
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/framework/events/Hashtable.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Image;
}  // namespace Velmora

namespace Lumaris {

struct PopupAttribute {
  std::string_view AssetKey;
  /// Loaded for as long as the popup exists.
  std::string_view Atlas;
  /// Every close keeps it for reuse.
  bool DontDestroyed = false;
  bool AllowDuplication = false;
  /// Darkens the screen even when something else already does.
  bool ForceDimmed = false;
};

/// Hears the popup's `CallbackParams`. One that captures `this` goes through `Guarded`.
using PopupCallback = std::function<void(const Hashtable&)>;

/// A popup that stays until the game flow lets it go.
class IPopupNotifyClosable {
 public:
  virtual ~IPopupNotifyClosable() = default;
  virtual void NotifyClosable() = 0;
};

class PopupBase : public UiItem {
 public:
  static constexpr const char* AnimNameShow = "PopupAnimation_ShowNormal";
  static constexpr const char* AnimNameHide = "PopupAnimation_HideNormal";
  static constexpr const char* DimmedContainer = "[DIMMED]";
  static constexpr float DimmedAlphaValue = 0.8f;

  void BindFields(Fields& fields) override;
  void Initialize(const PopupAttribute& attribute);

  Task<> OpenPopup(Action onOpened = nullptr, PopupCallback onClosed = nullptr);
  /// Opens once no other popup is open.
  Task<> ReservePopup(Action onOpened = nullptr, PopupCallback onClosed = nullptr);
  /// A request during a close is ignored, with its callback.
  Task<> ClosePopup(PopupCallback onClosed = nullptr, bool destroy = true);
  virtual void ClosePopupByBackButton(PopupCallback onClosed, bool destroy);
  void DestroyPopup();

  /// Ends when `popup` has closed, with its results. Without a popup it ends at once, with none.
  static Task<Hashtable> AwaitClosed(Ref<PopupBase> popup);

  void SetDimmedBackground(float start, float end, float duration);
  Task<> DisplayPopupAnimation(std::string label, Action callback = nullptr);

  template <typename T>
  void AddCallbackParam(std::string key, T value) {
    CallbackParams.Set(std::move(key), std::move(value));
  }

  /// The player closed it without answering its question (the back key, a tap beside it, a
  /// button that only closes): a press during its close answers nothing.
  void TakeAsDismissed() {
    if (_isClosing) _isAnswered = true;
  }

  bool PopupClosableByBackButton() const;
  bool BlockClosePopupByBackButton() const { return blockClosePopupByBackButton; }
  bool IsOpening() const { return _isOpening; }
  /// A control that acts at its press, with a request that spends, claims or sends (a rename, a
  /// purchase, an upgrade, a claim), does nothing while its popup closes, by whatever close: the
  /// request would go out for a popup that has gone, its answer shown to nobody, and after the
  /// player's own close it was never asked for. A question told at the close goes through `Answer`.
  bool IsClosing() const { return _isClosing; }
  /// Whether the popup that holds `node` is closing, for a control in a cell or a tab of it.
  static bool IsClosingAround(const Node& node);
  int DimmedImageCount() const { return static_cast<int>(_dimmedImages.size()); }
  std::string_view AssetKey() const { return _popupAttribute.AssetKey; }
  Ref<Animator> GetAnimator() const { return _popupAnimator; }

  Hashtable CallbackParams;
  Signal<> OnPopupOpened;
  Signal<const Hashtable&> OnPopupClosed;

 protected:
  /// The place to bind buttons and fill texts.
  virtual void PreOpen() {}
  virtual void OnPostActive() {}
  /// After the opening animation.
  virtual void PostOpen() {}
  virtual void PreClose() {}
  /// After the closing animation, before the callbacks.
  virtual void PostClose() {}
  virtual void OnDimmedBgClicked() { ClosePopup(); }
  virtual std::string GetAnimationOpenLabel() const { return AnimNameShow; }
  virtual std::string GetAnimationCloseLabel() const { return AnimNameHide; }
  virtual bool IsClosableByBackButton() const { return true; }

  /// Makes `button` close this popup.
  void SetCloseButton(Ref<Button> button);
  /// The player's answer to the popup's question, under `key` among the callback parameters; the
  /// popup closes with it. Only the first answer counts. A close that began without one (a sweep of
  /// every popup, as a boss phase or a rejoin makes, or its flow's own close) still takes it until
  /// its callbacks have run: the buttons stay on screen through the closing animation, and a press
  /// on one is what the player chose. Dropped, it left a give-up that the player confirmed untaken.
  void Answer(std::string key, bool value);

 private:
  /// Answers the state's length in seconds.
  float PlayAnimation(const std::string& label);
  Task<> Hide();
  void AddCloseCallback(PopupCallback onClosed);

  bool disableOpenAnim = false;
  bool disableCloseAnim = false;
  bool blockClosePopupByTouchOutside = false;
  bool blockClosePopupByBackButton = false;

  PopupAttribute _popupAttribute;
  /// Empty unless the root has an animator with states.
  Ref<Animator> _popupAnimator;
  /// Whether it had one, which a close still heeds once it has gone.
  bool _isPopupAnimatorSet = false;
  std::vector<Ref<Image>> _dimmedImages;
  std::vector<PopupCallback> _onClosed;
  bool _isOpening = false;
  bool _isClosing = false;
  bool _isReserved = false;
  /// Answered, dismissed by the player, or past its callbacks.
  bool _isAnswered = false;
};

}  // namespace Lumaris
