// The boot up to the sign-in, and the screen. What follows is in GameLoaderLoading.cpp.
#include "game/app/GameLoader.h"

#include "base/Bytes.h"
#include "base/Crypto.h"
#include "engine/Engine.h"
#include "engine/assets/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AdManager.h"
#include "game/app/AppServicesController.h"
#include "game/app/GameManager.h"
#include "game/app/GameSplash.h"
#include "game/app/ProfileNotices.h"
#include "game/app/PushMessageManager.h"
#include "game/app/UserTokenManager.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/network/NetworkHelper.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PopupTermsPrivacy.h"
#include "game/popups/common/PopupAlert.h"
#include "game/server/ApiConfig.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/server/ServerRequester.h"
#include "platform/Platform.h"
#include "platform/analytics/Analytics.h"
#include "platform/device/Device.h"
#include "platform/http/Http.h"

namespace Lumaris {
namespace {

constexpr size_t IdentityDigestDigits = 32;

using PlatformType = Sns::PlatformType;

constexpr float BarTweenSeconds = 0.1f;
constexpr float NotificationSeconds = 2;
constexpr double RetryWithoutAlertSeconds = 1;

/// True when the player asks for another try. A loader that only waited for a restart would leave
/// the player nothing to press, so the alert offers a new try or the way out.
Task<bool> OfferRetryOrQuit(std::string reason) {
  const Ref<PopupManager> popups = PopupManager::Instance();
  const auto choice = std::make_shared<std::optional<bool>>();
  const std::string contents =
      LocaleUtil::ToLocale("UNKNOWN_ERROR") + "\n" + LocaleUtil::ToLocale(reason);
  // Only the quit button quits: the back key and a tap beside the alert mean another try.
  const Ref<PopupAlert> alert = co_await popups->Insist<PopupAlert>([popups, choice, contents] {
    return popups->ShowPopupNetworkError(
        [choice](bool retry) { *choice = retry; }, contents, "POPUP_ALERT_TITLE",
        LocaleUtil::ToLocale("POPUP_BTN_RETRY"), LocaleUtil::ToLocale("POPUP_BTN_QUIT"));
  });
  if (!alert) {
    co_await WaitSeconds(RetryWithoutAlertSeconds);
    co_return true;
  }
  co_await WaitFor([choice] { return choice->has_value(); });
  if (**choice) co_return true;
  Engine::Current().Quit();
  co_return false;
}

/// A digest of the identity, enough to tell one from another: a guest's id is its credential.
std::string IdentityDigest(PlatformType type, std::string_view platformId) {
  const std::string identity = fmt::format("{}\n{}", EnumName(type), platformId);
  return ToHex(Crypto::Sha256(AsBytes(identity))).substr(0, IdentityDigestDigits);
}

/// What the player is told when the identity that played here last signs in to another account
/// than it did: a new one, as the one it led to was deleted on another device or the server's store
/// is another, or one that took its place as the identity was linked to it on another device. Empty
/// when it leads where it did, or the identity is not the last one.
std::string WhyTheLastIsGone(PlatformType type, std::string_view platformId,
                             const Models::UserInit& user) {
  const PreferenceStore& preferences = Platform::Preferences();
  // An answer that names no account, as a broken server's, tells nothing of the last one.
  if (!ServerRequester::NamesAnAccount(user.UserId, user.Token) ||
      preferences.GetString(PreferenceKey::LastSignedInIdentity) !=
          IdentityDigest(type, platformId)) {
    return "";
  }
  // A new account has an id of its own: one that gives the last id and says it is new is garbled.
  // What an embedded store lost was forgotten before the sign-in, and told.
  const std::string last = preferences.GetString(PreferenceKey::LastSignedInUserId);
  if (last == user.UserId) return "";
  if (user.New) return "PROFILE_ACCOUNT_GONE";
  return last.empty() ? "" : "SERVER_RESPONSE_ACCOUNT_GONE_RESET";
}

void NoteSignIn(PlatformType type, std::string_view platformId, const Models::UserInit& user) {
  // A broken server's answer, which names no account, is not the last one that played here.
  if (!ServerRequester::NamesAnAccount(user.UserId, user.Token)) return;
  PreferenceStore& preferences = Platform::Preferences();
  preferences.SetString(PreferenceKey::LastSignedInIdentity, IdentityDigest(type, platformId));
  preferences.SetString(PreferenceKey::LastSignedInUserId, user.UserId);
  preferences.Save();
}

void ShowLoginFailure(std::string_view reason) {
  PopupManager::Instance()->ShowAlertOneButton(LocaleUtil::ToLocale("오류"),
                                               LocaleUtil::ToLocale(reason));
}

}  // namespace

Task<> GameLoader::OnAppInitialized() {
  WarmUp();
  const auto loader = co_await AssetsUtil::InstantiateAsync<GameLoader>(AssetKey);
  if (!loader.Data) co_return;
  // Nothing is asked of the player while the splash covers the screen.
  co_await WaitFor([] { return !Scene::Find<GameSplash>(); });
  loader.Data->Load();
}

void GameLoader::BindFields(Fields& fields) {
  BIND(objLoadingBar, objBtnLoginContainer, imgLoadingSlider, txtLog, txtVersion);
  BIND(btnGuestLogin, btnAppleLogin, btnFacebookLogin);
}

void GameLoader::OnEnable() {
  for (const auto& [button, type] : {std::pair(btnGuestLogin, PlatformType::guest),
                                     std::pair(btnFacebookLogin, PlatformType::facebook),
                                     std::pair(btnAppleLogin, PlatformType::apple)}) {
    _disposables.push_back(
        button->Clicked.Subscribe(this, [this, type] { OnBtnSnsLoginClicked(type); }));
  }
}

void GameLoader::OnDisable() {
  for (Subscription& subscription : std::exchange(_disposables, {})) subscription.Dispose();
}

void GameLoader::WarmUp() {
  GameConfig::SetGameConfig();
  PopupManager::Instance()->Initialize();
  TaskExtension::Initialize();
  RewardParser::Initialize();
  NetworkHelper::Initialize();
  UserTokenManager::Instance()->Initialize();
  PushMessageManager::Instance()->Initialize();
  AdManager::Instance()->Initialize();
  AppServicesController::Instance();
  Statics::Instance()->WarmUp();
  LocaleUtil::LoadLocalLocaleFile();
  // The embedded server's own notice of a full disk says more.
  Platform::WhenStorageIsFull([] {
    if (!ProfileNotices::WasNoted("PROFILE_DISK_FULL"))
      ProfileNotices::Tell("PROFILE_STORAGE_FULL");
  });
}

Task<> GameLoader::Load() {
  SpriteManager::Instance()->Init();
  SetActive(true);
  txtVersion->SetText(VmGameConfig::Version());
  if (!co_await CheckMaintenance()) co_return;
  ForgetWhatTheStoreLost();
  co_await CheckTermsAndPrivacy();
  co_await ProfileNotices::ShowPending();

  const PlatformType cached = Sns::GetCachedPlatformType();
  const bool isCached = ToInt(cached) >= 0;
  if (!isCached && Sns::HasLogout) co_return ShowLoginButtons(true);
  const ESignIn signIn = co_await LoginSns(isCached ? cached : PlatformType::guest);
  if (signIn == ESignIn::Failed) ShowLoginButtons(true);
  if (signIn == ESignIn::SignedIn) LoadGame();
}

Task<bool> GameLoader::CheckMaintenance() {
  for (;;) {
    HttpRequest request{.Url = ApiConfig::Instance()->GetMaintenanceCheckUrl()};
    if (VmGameConfig::IsDev()) {
      request.Headers.emplace_back("X-Origin", VmGameConfig::RequestHeaderXOriginDev());
    }
    const HttpResponse response = co_await Http::Send(std::move(request));
    const std::optional<Json> body = Json::TryParse(response.Body);
    if (response.Failed() || !body) {
      const std::string reason = response.Failed() ? ServerRequester::FailureText(response)
                                                   : "SERVER_RESPONSE_PARSE_ERROR";
      if (co_await OfferRetryOrQuit(reason)) continue;
      co_return false;
    }
    if (body->GetBool("status", true)) co_return true;
    PopupManager::Instance()->ShowPopupMaintenance(body->GetLong("start"), body->GetLong("end"));
    co_return false;
  }
}

void GameLoader::ForgetWhatTheStoreLost() {
  // Set aside, or holding none of the accounts played here, the embedded store took the last one
  // with it, and the account that begins is asked for the player's agreement as a new one.
  const bool isLost = ProfileNotices::WasNoted("PROFILE_ACCOUNT_LOST") ||
                      ProfileNotices::WasNoted("PROFILE_DATABASE_DAMAGED");
  if (!isLost || std::exchange(HasForgottenWhatTheStoreLost, true)) return;
  GameManager::ForgetAccount(Platform::Preferences().GetString(PreferenceKey::LastSignedInUserId));
}

Task<> GameLoader::CheckTermsAndPrivacy() {
  if (!LocaleUtil::Initialized) co_await WaitFor([] { return LocaleUtil::Initialized; });
  if (PopupTermsPrivacy::HasAgreed()) co_return;
  Analytics::LogEventToBoth("title_terms");
  // Only the agreement lets the boot go on, whatever else may have closed the popup.
  while (!PopupTermsPrivacy::HasAgreed()) {
    co_await PopupBase::AwaitClosed(co_await PopupManager::Instance()->ShowPopupTermsPrivacy());
    co_await NextFrame();
  }
}

Task<GameLoader::ESignIn> GameLoader::LoginSns(PlatformType type) {
  ShowLoginButtons(false);
  UpdateLoadingBar(10);
  const Ref<Sns> sns = Sns::Instance();
  if (const std::string failure = co_await sns->Login(type); !failure.empty()) {
    PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale(failure), NotificationSeconds);
    co_return ESignIn::Failed;
  }

  UpdateLoadingBar(20);
  const ResponseData response = co_await Server::Instance()->Init(
      EnumName(type), sns->GetPlatformId(), sns->GetPlatformToken());
  if (response.Success) {
    const Models::UserInit& user = ServerModel::Instance()->UserInit;
    // Rather than leave another account in the place of the one that played here without a word,
    // the player is told, and the game starts over as a new install's would, from the terms on.
    if (const std::string why = WhyTheLastIsGone(type, sns->GetPlatformId(), user); !why.empty()) {
      GameManager::ForgetAccount(
          Platform::Preferences().GetString(PreferenceKey::LastSignedInUserId));
      GameManager::AlertAndResetApp(LocaleUtil::ToLocale(why));
      co_return ESignIn::StartingOver;
    }
    NoteSignIn(type, sns->GetPlatformId(), user);
    if (type == PlatformType::apple && Device::RuntimePlatform() == ERuntimePlatform::IPhone) {
      Sns::SetAppleSessionId(user.Session);
    }
    co_return ESignIn::SignedIn;
  }

  if (!Sns::NeedsAppleReLogin(type, response.ErrorCode)) {
    ShowLoginFailure(response.Message);
  } else if (!(co_await sns->ReLoginWithApple()).empty()) {
    ShowLoginFailure("UNKNOWN_ERROR_RESET");
  }
  co_return ESignIn::Failed;
}

Task<> GameLoader::OnBtnSnsLoginClicked(PlatformType type) {
  const ESignIn signIn = co_await LoginSns(type);
  if (signIn == ESignIn::Failed) ShowLoginButtons(true);
  if (signIn != ESignIn::SignedIn) co_return;
  Sns::CacheUserId(type, Sns::Instance()->GetPlatformId());
  LoadGame();
}

void GameLoader::ShowLoginButtons(bool show) {
  objBtnLoginContainer->SetActive(show);
  objLoadingBar->SetActive(!show);
}

void GameLoader::UpdateLoadingBar(int value) {
  txtLog->SetText(fmt::format("{}%", value));
  const Ref<RectTransform> fill = imgLoadingSlider->GetRect();
  const float fullWidth = RectOf(fill->GetNode()->Parent())->Width();
  KillTweens(fill);
  TweenSize(fill, {fullWidth * value * 0.01f, fill->Height()}, BarTweenSeconds);
  Progressed.Emit(value);
}

}  // namespace Lumaris
