// The start-up screen, and the sequence that leads from launch to the lobby: maintenance check,
// terms, sign-in, and the account's data behind a progress bar. It runs again after an app reset.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/lifetime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/app/DroppedMatch.h"
#include "game/app/sns/Sns.h"

namespace Velmora {
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class GameLoader : public Component {
 public:
  static constexpr const char* AssetKey = "Assets/Orbitile/AA/Local/GameLoader/GameLoader";

  /// The first boot has handed over to the lobby or a match. An app reset leaves it set.
  static inline bool GameLoaded = false;
  /// The same for the latest boot alone.
  static inline bool HasHandedOver = false;
  /// The accounts that an embedded store lost with it have been forgotten. An app reset leaves it
  /// set, so that the account begun after is not forgotten in turn.
  static inline bool HasForgottenWhatTheStoreLost = false;
  /// Hears each percentage that the bar is given.
  static inline Signal<int> Progressed;

  /// Runs the whole boot. The caller does not wait for it.
  static Task<> OnAppInitialized();

  /// Whether this build is at least as new as the server asks.
  static bool CheckMinVersion();
  /// Asks for an update, in the system's dialog or in the game's own alert.
  static void DisplayInduceUpdatePopup(bool showNativeUi);

  void BindFields(Fields& fields) override;

 private:
  void OnEnable() override;
  void OnDisable() override;

  static void WarmUp();
  Task<> Load();
  /// True when the boot may go on.
  static Task<bool> CheckMaintenance();
  static void ForgetWhatTheStoreLost();
  static Task<> CheckTermsAndPrivacy();

  enum class ESignIn { Failed, SignedIn, StartingOver };
  Task<ESignIn> LoginSns(Sns::PlatformType type);
  Task<> OnBtnSnsLoginClicked(Sns::PlatformType type);

  Task<> LoadGame();
  /// False stops the boot. `report`, which may be empty, hears each percentage.
  static Task<bool> LoadGameData(std::function<void(int)> report);
  static void LoadAssetSingletons();
  static Task<> WaitAssetSingletonsInit();
  /// True when an unfinished match was rejoined; otherwise it has been settled, as `_droppedMatch`.
  Task<bool> ProcessUnclaimedMatch();
  /// Destroys the loader.
  void HandOver();

  void ShowLoginButtons(bool show);
  void UpdateLoadingBar(int value);

  Ref<Node> objLoadingBar, objBtnLoginContainer;
  Ref<Image> imgLoadingSlider;
  Ref<Text> txtLog, txtVersion;
  Ref<Button> btnGuestLogin, btnAppleLogin, btnFacebookLogin;

  std::vector<Subscription> _disposables;
  std::optional<DroppedMatch> _droppedMatch;
};

}  // namespace Lumaris
