// Opens, stacks, caches and closes the popups. Callers never make one themselves: each has an
// entry here, defined beside the popup's own code.
//
// An entry is refused while another popup is being created, or when one of its class is already
// open or reserved. It then shows nothing, calls no callback, and gives no popup. A popup that the
// game asks for once, of its own flow, is the exception to the first: it waits for the other's
// making to end. Alerts are such popups; so are the rewards, the new class, the match's intro and
// whatever else an answer or the arrival opens, which nobody would ask for again. What a tap
// opens is refused, as a second tap is.
//
// Alerts that the game raises of its own accord, about the network or the way back into a match,
// never lie over live play (`GameManager::IsLivePlay`): their entries refuse or wait while a match
// is played in the open, and one that is still up when play goes on is closed, as if its button
// had been pressed. What the start opens waits, besides, until the player is home.
//
// The lobby's own popups that the game asks for once (a reward, the new class, the new towers,
// the ad box, the choice of account) never lie over a match: one asked for, or made, once a match
// has begun to start waits, unseen, until the player is home again, and is shown then. Up at the
// start, it held back the boss roulette, which opens only over no popup, and with it play.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "base/Json.h"
#include "base/ScopeGuard.h"
#include "engine/lifetime/Guarded.h"
#include "engine/tasks/Wait.h"
#include "game/app/sns/Sns.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/popups/PopupBase.h"
#include "game/popups/profile/PopupUserInfo.h"

namespace Velmora {
class Camera;
class Canvas;
enum class BoxRewardType;
class StaticClassBox;
class StaticRewardBox;
namespace RewardParser {
struct Reward;
}
}  // namespace Velmora

namespace Lumaris {

class Notification;
class PopupAlert;
class PopupLoading;
class PopupServiceShutDown;
enum class EBlockSkillType : uint8_t;
enum class EEnemyType;
enum class PushStatus;
struct RewardData;

/// How an entry of the popup manager opens its popup.
struct PopupShowOptions {
  PopupCallback onClosed;
  /// Waits until no popup is open.
  bool reserve = false;
  /// Raised by the game of its own accord: refused over live play, and closed when play goes on.
  bool unbidden = false;
  /// Asked for once, by the game's flow rather than by a tap: waits for another popup's making to
  /// end rather than be refused for it. Alerts always do.
  bool waitsItsTurn = false;
  /// The lobby's: asked for, or made, while a match is started, played or ended, it waits until
  /// the player is home again.
  bool atHome = false;
};

class PopupManager : public SceneSingleton<PopupManager> {
 public:
  static constexpr std::string_view ResourcePath = "Popup/PopupManager";
  using Action = std::function<void()>;
  template <typename T>
  using Shown = Task<Ref<T>>;

  void BindFields(Fields& fields) override;
  void OnUpdate() override;
  Task<> Initialize();
  void UpdateCamera(bool isInGame);

  // The stack

  int ActivePopupCount() const { return static_cast<int>(_currentPopups.size()); }
  bool HasOpenedPopup() const { return !_currentPopups.empty(); }
  /// In their order on screen, the top one last.
  const std::vector<Ref<PopupBase>>& ActivePopups() const { return _currentPopups; }
  /// Throws when none is open.
  Ref<PopupBase> GetActiveLastPopup() const;
  bool HasOpenedSamePopup(Ref<PopupBase> popup) const;
  template <typename T>
  Ref<T> GetActivePopupByType() const {
    return FindByType(_currentPopups, typeid(T)).As<T>();
  }
  template <typename T>
  bool HasSameTypePopup() const {
    return static_cast<bool>(FindByType(_currentPopups, typeid(T)));
  }

  /// The callback also runs when the popup refuses or is closing already.
  void CloseLastPopupByBackButton(PopupCallback callback);
  void CloseLastPopup(PopupCallback callback = nullptr);
  void ClosePopup(Ref<PopupBase> popup, PopupCallback callback = nullptr);
  template <typename T>
  void ClosePopupByType(PopupCallback callback = nullptr) {
    if (const auto popup = FindByType(_currentPopups, typeid(T))) popup->ClosePopup(callback);
  }
  /// Reserved popups too.
  void CloseAllPopup();
  Task<> AwaitAllPopupClosed();
  void ClearAllCachedPopups();

  /// Whether something other than `exclude` darkens the screen.
  bool IsDimmed(Ref<PopupBase> exclude) const;
  void SetSystemDimmed(bool dimmed);

  Ref<Canvas> PopupCanvas() const { return canvas; }
  Ref<Camera> PopupCamera() const { return camera; }
  Ref<Camera> UpperPopupCamera() const { return upperPopupCamera; }
  Vec2 CanvasSize() const;

  // For the popups themselves.
  void AddActivePopup(Ref<PopupBase> popup);
  void AddReservedPopup(Ref<PopupBase> popup);
  void RemoveActivePopup(Ref<PopupBase> popup);
  void CachePopup(Ref<PopupBase> popup);

  // Creation

  /// Inactive and not yet set up. Empty when refused.
  template <typename T>
  Shown<T> CreatePopupAsync() {
    co_return (co_await CreatePopupAsync(typeid(T), T::Attribute)).template As<T>();
  }

  /// For a caller that cannot go on without its popup: calls the entry `show` as soon as it would
  /// not be refused.
  template <typename T>
  Shown<T> Insist(std::function<Shown<T>()> show) {
    const auto isAccepted = [this] {
      return !_isCreating && !IsDuplicate(typeid(T), T::Attribute);
    };
    if (!isAccepted()) co_await WaitFor(isAccepted);
    co_return co_await show();
  }

  // Alerts and overlays. Titles and contents are finished texts; `ok` and `cancel` are keys.

  Shown<PopupAlert> ShowAlertOneButton(std::string title, std::string contents,
                                       Action closeCallback = nullptr,
                                       std::string ok = "POPUP_BTN_OK");
  /// Any way of closing but the first button counts as false, or as `unanswered` where nobody
  /// pressed either (a sweep of every popup, the back key, a tap beside it).
  Shown<PopupAlert> ShowAlertTwoButton(std::string title, std::string contents,
                                       std::function<void(bool)> callback,
                                       std::string ok = "POPUP_BTN_OK",
                                       std::string cancel = "POPUP_BTN_CANCEL",
                                       bool unanswered = false);
  // These two are refused over live play.
  /// `title` is a key, the button texts are not. Any way of closing but Retry counts as true.
  Shown<PopupAlert> ShowPopupNetworkError(std::function<void(bool)> callback, std::string contents,
                                          std::string title = "POPUP_ALERT_TITLE",
                                          std::string okText = "", std::string retryText = "");
  /// Ends when the alert has closed. `closesWhen`, if given, closes it once it holds, as though
  /// the player had pressed its button: for an alert whose word may stop being true.
  Task<> ShowPopupNetworkErrorOneButton(std::string contents, std::string buttonText = "",
                                        std::function<bool()> closesWhen = nullptr);
  /// A one-button alert of the game's own, which waits its turn behind another alert and behind
  /// live play. Ends when it has closed; `closesWhen` as above.
  Task<> RaiseAlert(std::string title, std::string contents, Action closeCallback = nullptr,
                    std::function<bool()> closesWhen = nullptr);
  /// A one-button alert under the usual title, with the text of `contentsKey`.
  Shown<PopupAlert> ShowAlert(std::string_view contentsKey, Action closeCallback = nullptr);
  void ShowNotification(std::string text, float seconds);
  /// A toast that stays for as long as `holds` does, unless another takes its place.
  void ShowNotificationWhile(std::string text, std::function<bool()> holds);
  /// The toast leaves at once if it still tells `text`.
  void WithdrawNotification(std::string_view text);
  /// Requests nest: the overlay goes with the last `HideLoading`.
  void ShowLoading(bool showCancel = false);
  void HideLoading();
  /// Keeps the overlay up until `request` has ended, whatever becomes of the caller.
  template <typename T>
  Task<T> WhileLoading(Task<T> request) {
    ShowLoading();
    const ScopeGuard hide([this] {
      if (Exists()) HideLoading();
    });
    co_return co_await request;
  }

  // Start-up and account

  Shown<PopupBase> ShowPopupTermsPrivacy();
  Shown<PopupServiceShutDown> ShowPopupServiceShutDown();
  /// The times are Unix milliseconds.
  void ShowPopupMaintenance(int64_t start, int64_t end);
  /// `notice` is the system sheet's "app_maintenance" value.
  void ShowPopupMaintenance(std::string notice);
  /// The first nickname, which the arrival waits for, is asked for until the popup is shown.
  void ShowPopupNickname(bool change, Action callback = nullptr);
  void ShowPopupChangeLanguage();
  void ShowPopupReport(std::string userId);
  void ShowPopupResetMatchInfo();
  void ShowPopupPushAlert(PushStatus status);
  void ShowPopupCredit();
  Shown<PopupBase> ShowPopupNoticeNewTower(std::vector<int> newTowerIds, Action callback = nullptr);

  // Pages in the web view

  void ShowPopupCancellation();
  void ShowPopupRoyalBoxProbability();
  void ShowPopupGameManual();
  /// Shows a page of the game's own, or hands `url` to the system. Where neither could, as on a
  /// desktop with nothing that opens addresses, a toast tells the player so: `notOpened`, or by
  /// default that the link could not be opened.
  void OpenLink(std::string_view url, std::string notOpened = "");

  // Matchmaking
  void ShowPopupMatchReady(bool reserve);
  void ShowPopupMatchWithFriend();
  void ReservePopupMatchQuick();
  /// The search follows the game type in force, whatever `isPvp` says.
  void ShowPopupMatchQuick(bool isPvp);
  void ShowPopupMatchWithFriendReady(bool isCreateRoom);

  // In a match

  /// Ends when the intro has closed.
  Task<> ShowPopupDefenceStart();
  // These two wait until they are not refused.
  Task<> ShowPopupRandomBoss(EEnemyType target, Action onClose);
  Shown<PopupBase> ShowPopupDefenceEnd(bool win);

  // Towers and rewards

  void ShowPopupSkillInfo(EBlockSkillType type, bool viewOnly);
  void ShowPopupTowerLevelUp(EBlockSkillType type);
  Shown<PopupBase> ShowPopupRewardBox(BoxRewardType boxType, std::vector<RewardData> rewards,
                                      std::string purchaseId, std::string title,
                                      std::string contents);
  Shown<PopupBase> ShowPopupRewardBox(BoxRewardType boxType, const RewardData& reward,
                                      std::string title, std::string contents);
  Shown<PopupBase> ShowPopupBlockReward(std::vector<RewardData> rewards);
  Shown<PopupBase> ShowUserClassLevelUp();

  // Shop and season pass

  Shown<PopupBase> ShowPopupBoxInfo(std::shared_ptr<StaticRewardBox> box);
  Shown<PopupBase> ShowPopupBoxInfo(std::shared_ptr<StaticClassBox> box, bool purchasable);
  /// Closes with "coop_box_open" when the player chose to open it.
  Shown<PopupBase> ShowPopupCoopBoxInfo(std::shared_ptr<StaticClassBox> box, bool purchasable);
  /// Closes with "ad_claimed" once the box has been granted.
  Shown<PopupBase> ShowPopupAdBoxGoods(std::shared_ptr<StaticRewardBox> box);
  Shown<PopupBase> ShowPopupDailyGoodsBox(const RewardParser::Reward& price,
                                          const RewardParser::Reward& reward, Action onBuy);
  // These two close with "purchase" when the player agreed.
  Shown<PopupBase> ShowPopupDailyGoods(int slotId, const RewardParser::Reward& price,
                                       const RewardParser::Reward& reward);
  Shown<PopupBase> ShowPopupGoldGoods(int goodsId);
  void ShowPopupBuyCoOpTicket();
  void ShowPopupSeasonPass();
  void ShowPopupSeasonPassInfo();

  // Profile and settings

  void ShowPopupUserInfo(PopupUserInfo::TabType tab);
  void ShowPopupSetting();
  void ShowPopupSnsLink();
  /// Closes with "linked" once the chosen account is bound to the social login.
  Shown<PopupBase> ShowPopupSnsLinkChoose(Sns::PlatformType platform, Json target1, Json target2);

  // Events

  Shown<PopupBase> ShowPopupSupportTowerEventInfo();
  Shown<PopupBase> ShowPopupSupportTowerGroupEventInfo();
  Shown<PopupBase> ShowPopupChallengeModeEventInfo();
  Shown<PopupBase> ShowPopupChallengeModeGroupEventInfo();
  Shown<PopupBase> ShowPopupSoloSupportTowerEnd();
  Shown<PopupBase> ShowPopupEventChallengeModeEnd();

 private:
  using PopupList = std::vector<Ref<PopupBase>>;

  using ShowOptions = PopupShowOptions;

  /// The body of an entry: creates the popup, lets `setUp` prepare it, and starts opening it.
  template <typename T>
  Shown<T> ShowWith(std::function<void(T&)> setUp, ShowOptions options = {}) {
    if (options.unbidden && IsLivePlay()) co_return nullptr;
    if (options.atHome) co_await AwaitHome();
    // An alert carries words the player must read (a result, a lost link, a refusal), and a
    // popup the game asks for once carries what nobody asks for again (a reward, the new class,
    // the match's intro): each waits for another popup's making to end rather than be lost to
    // it. A second of a class while one is up stays refused.
    if ((std::is_same_v<T, PopupAlert> || options.waitsItsTurn) && _isCreating) {
      co_await AwaitTurn();
      if (options.unbidden && IsLivePlay()) co_return nullptr;
    }
    const Ref<T> popup = co_await CreatePopupAsync<T>();
    // A match began to start while it was made or waited its turn: it is kept, unseen, for the
    // player's return.
    if (popup && options.atHome && !IsHome()) co_await AwaitHome();
    if (popup) Present(popup, [&] { setUp(*popup); }, std::move(options));
    co_return popup;
  }

  /// The same for a popup whose `SetUp`, if it has one, takes `arguments`.
  template <typename T, typename... Arguments>
  Shown<T> Show(Arguments... arguments) {
    return ShowWith<T>(SetUpWith<T>(arguments...));
  }

  /// The same for a popup that the game asks for once: it waits its turn.
  template <typename T, typename... Arguments>
  Shown<T> ShowInTurn(Arguments... arguments) {
    return ShowWith<T>(SetUpWith<T>(arguments...), {.waitsItsTurn = true});
  }

  /// The same for a popup of the lobby's that the game asks for once: it waits its turn, and for
  /// the player to be home.
  template <typename T, typename... Arguments>
  Shown<T> ShowAtHome(Arguments... arguments) {
    return ShowWith<T>(SetUpWith<T>(arguments...), {.waitsItsTurn = true, .atHome = true});
  }

  template <typename T, typename... Arguments>
  static std::function<void(T&)> SetUpWith(Arguments... arguments) {
    return [=](T& popup) {
      if constexpr (sizeof...(arguments) > 0 || requires { popup.SetUp(); }) {
        popup.SetUp(arguments...);
      }
    };
  }

  /// Until no other popup is being made.
  Task<> AwaitTurn();
  /// No match is being started, played or ended.
  static bool IsHome();
  /// Until the player is home.
  static Task<> AwaitHome();

  void OpenLoading(bool showCancel);
  Task<> ReturnLoading(bool showCancel);

  /// A close callback that has no use for the results.
  static PopupCallback IgnoringResults(Action callback);

  Task<Ref<PopupBase>> CreatePopupAsync(std::type_index type, PopupAttribute attribute);
  void Present(Ref<PopupBase> popup, const Action& setUp, ShowOptions options);
  bool IsDuplicate(std::type_index type, const PopupAttribute& attribute) const;
  static bool IsLivePlay();
  /// 0 for a popup, 1 for the loading overlay above them, 2 for an alert above both.
  int LayerOf(const Ref<PopupBase>& popup) const;
  /// The topmost of exactly that class.
  static Ref<PopupBase> FindByType(const PopupList& popups, std::type_index type);

  Ref<Camera> camera;
  Ref<Camera> upperPopupCamera;
  Ref<Canvas> canvas;
  Ref<Node> popupContainer;
  /// Above the loading overlay, whose request may be waiting on an alert.
  Ref<Node> alertContainer;
  Ref<Node> cachedPopupContainer;
  Ref<Image> imgDimmed;
  Ref<Notification> notification;

  PopupList _currentPopups;
  PopupList _reservedPopups;
  /// Popups on their way up or open that the game raised of its own accord.
  PopupList _unbiddenPopups;
  std::map<std::type_index, Ref<PopupBase>> _cachedPopup;
  Ref<PopupLoading> _popupLoading;
  /// Requests beyond the first.
  int _popupLoadingCount = 0;
  /// A request has come while the overlay was closing, and reopens it once it is closed.
  bool _isLoadingReturning = false;
  bool _isCreating = false;
  bool _isSystemDimmed = false;
};

}  // namespace Lumaris
