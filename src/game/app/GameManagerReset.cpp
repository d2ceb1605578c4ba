// Starting the app over, and forgetting a deleted account.
#include "base/ScopeGuard.h"
#include "game/app/GameLoader.h"
#include "game/app/GameManager.h"
#include "game/app/PushMessageManager.h"
#include "game/app/sns/Sns.h"
#include "game/data/store/DataSaver.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/app/VelmoraAppManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/singletons/Singleton.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"
#include "platform/push/NotificationService.h"

namespace Lumaris {
namespace {

constexpr double RestartDelaySeconds = 0.1;

bool isResetting = false;

/// Every static that describes one run, rather than the process, is put back here.
void ResetStatics() {
  GameLoader::HasHandedOver = false;
  GameConfig::LocalTest = false;
  Match3::Initialized = false;
  Match3::BridgeData.reset();
  Match3::RejoinData.reset();
  Match3Config::GameType = {};
  Match3Config::SingleGameType = {};
  Match3Config::PlayerCount = 1;
  Match3Config::IsGameWithFriend = false;
  Match3Config::AiPlay = false;
  TutorialManager::IsTutorial = false;
  TutorialManager::IsLoadingTutorial = false;
  RewardEffect::IsDisplaying = false;
}

Task<> Restart() {
  const ScopedFlag resetting(isResetting);
  const Ref<PopupManager> popups = PopupManager::Existing();
  // Over and over, since one popup's closing may open another.
  do {
    if (popups) popups->CloseAllPopup();
    co_await NextFrame();
  } while (popups && popups->HasOpenedPopup());

  GameManager::EndRun();
  co_await WaitSeconds(RestartDelaySeconds);
  VelmoraAppManager::Create();
}

}  // namespace

void GameManager::ResetApp() {
  if (!isResetting) Spawn(Owner::Process(), &Restart);
}

void GameManager::AlertAndResetApp(std::string contents) {
  const Ref<PopupManager> popups = PopupManager::Instance();
  popups->Insist<PopupAlert>([popups, contents] {
    return popups->ShowAlertOneButton(LocaleUtil::ToLocale("POPUP_ALERT_TITLE"), contents,
                                      &ResetApp);
  });
}

Task<> GameManager::Unregister() {
  Sns::Instance()->Logout();
  DataSaver::DeleteAll();
  Platform::Preferences().DeleteAll();
  if (Device::RuntimePlatform() != ERuntimePlatform::IPhone) {
    Platform::SecondPreferences().DeleteAll();
  }
  co_await PushMessageManager::Instance()->Unregister();
  ResetApp();
}

void GameManager::ForgetAccount(std::string_view userId) {
  Log::Warning("[GameManager] The account that played here is gone; forgetting what it left");
  if (!userId.empty()) DataSaver::DeleteAllOf(userId);
  PreferenceStore& preferences = Platform::Preferences();
  for (const char* key :
       {PreferenceKey::TermsPrivacyPolicyAgreements, PreferenceKey::PushNotificationAgreed,
        PreferenceKey::PushNightNotificationAgreed, PreferenceKey::LastSignedInIdentity,
        PreferenceKey::LastSignedInUserId}) {
    preferences.DeleteKey(key);
  }
  preferences.Save();
  // What was timed for the account that went, its refilled tickets and the like.
  if (auto* notifications = Platform::Find<LocalNotificationService>()) notifications->CancelAll();
}

void GameManager::EndRun() {
  // Not only the app root: the loader and a match's objects stand beside it.
  Scene::DestroyAll();
  // The server client and the sheets are among these.
  SingletonDisposer::DisposeAll();
  ObserverManager::Instance()->Dispose();
  Owner::Run().StopWork();
  ResetStatics();
}

}  // namespace Lumaris
