// Signing in and out. The linking conversation is in SnsLinking.cpp.
#include "game/app/sns/Sns.h"

#include "base/Enum.h"
#include "game/app/sns/SnsAppleController.h"
#include "game/app/sns/SnsFbController.h"
#include "game/app/sns/SnsGuestController.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "platform/Platform.h"
#include "platform/analytics/Analytics.h"
#include "protocol/ServerApi.h"

namespace Velmora {
namespace {

using PlatformType = Sns::PlatformType;

// Types without a controller here, such as google or kakao, give null. Initialize then reports
// false and Login answers with its initialize error.
Owned<ISnsController> CreateController(PlatformType type) {
  switch (type) {
    case PlatformType::guest: return MakeOwned<SnsGuestController>();
    case PlatformType::apple: return MakeOwned<SnsAppleController>();
    case PlatformType::facebook: return MakeOwned<SnsFbController>();
    default: return nullptr;
  }
}

// CacheUserId relies on this one Save to cover the provider type it has set just before.
void Store(const char* key, const std::string& value) {
  Platform::Preferences().SetString(key, value);
  Platform::Preferences().Save();
}

}  // namespace

// Defined here because the header only forward-declares ISnsController, while destroying the owned
// controller needs the complete type.
Sns::Sns() = default;
Sns::~Sns() = default;

Task<std::string> Sns::Login(PlatformType type) {
  Log::Info("[SNS] Login");
  HasLogout = false;
  if (!co_await Initialize(type)) co_return "[SNS] InitializeError";

  // Turns the controller's callback into something to await. The coroutine resumes only when the
  // controller answers, so a controller that drops its callback would leave the sign-in hanging.
  const Completion<std::pair<LoginResult, std::string>> answer;
  _controller->Login(
      [answer](LoginResult result, std::string message) { answer.Set(result, message); });
  const auto [result, message] = co_await answer;
  if (result == LoginResult::Success) {
    Analytics::LogEvent("title_" + EnumName(type));
    Attribution::SendEvent("af_login", {{"af_registration_method", EnumName(type)}});
  }
  co_return message;
}

// The controller object stays in place, so a later sign-in with the same provider reuses it
// without initializing again.
void Sns::Logout() {
  if (!RequireController()) return;
  HasLogout = true;
  RemoveCachedPlatformData();
  _controller->Logout();
}

std::string Sns::GetPlatformName() const {
  return RequireController() ? _controller->GetPlatformName() : "";
}

std::string Sns::GetPlatformId() const {
  return RequireController() ? _controller->GetPlatformUniqueId() : "";
}

std::string Sns::GetPlatformToken() const {
  return RequireController() ? _controller->GetPlatformToken() : "";
}

std::string Sns::GetGuestUniqueId() { return SnsGuestController::GetUniqueId(); }

// Both a missing entry, read as -1, and a number that matches no provider come out as NotDefined.
PlatformType Sns::GetCachedPlatformType() {
  const int stored = Platform::Preferences().GetInt(PreferenceKey::LastPlayedPlatformInfo, -1);
  return EnumFromInt<PlatformType>(stored).value_or(PlatformType::NotDefined);
}

std::string Sns::GetCachedUserId() {
  return Platform::Preferences().GetString(PreferenceKey::LastPlayedPlatformId);
}

void Sns::CacheUserId(PlatformType type, const std::string& userId) {
  // The guest id is that account's only credential, so it stays out of the log.
  Log::Info("[SNS] CacheUserId - {0}, {1}", type, type == PlatformType::guest ? "****" : userId);
  Platform::Preferences().SetInt(PreferenceKey::LastPlayedPlatformInfo, ToInt(type));
  Store(PreferenceKey::LastPlayedPlatformId, userId);
}

void Sns::CacheSessionExpiration(const std::string& expiry) {
  Store(PreferenceKey::PlatformSessionTime, expiry);
}

void Sns::RemoveCachedPlatformData() {
  Log::Info("[SNS] RemoveCachedPlatformData");
  // The Apple session token is not among these keys. Removing the user id is enough to make
  // SnsAppleController ask for a new credential, because it resumes only when it finds both.
  for (const char* key :
       {PreferenceKey::LastPlayedPlatformInfo, PreferenceKey::LastPlayedPlatformId,
        PreferenceKey::PlatformSessionTime}) {
    Platform::Preferences().DeleteKey(key);
  }
}

std::string Sns::GetAppleSessionToken() {
  return Platform::Preferences().GetString(PreferenceKey::AppleAuthSessionToken);
}

void Sns::SetAppleSessionId(const std::string& session) {
  Store(PreferenceKey::AppleAuthSessionToken, session);
}

bool Sns::NeedsAppleReLogin(PlatformType type, int errorCode) {
  return type == PlatformType::apple && errorCode == EServerErrorCode::AppleReLoginRequired;
}

// The cached id has to go first. With it and the old session still stored,
// SnsAppleController::Login could succeed at once and hand back the very session that the server
// refused.
Task<std::string> Sns::ReLoginWithApple() {
  RemoveCachedPlatformData();
  return Login(PlatformType::apple);
}

void Sns::OnUpdate() {
  if (_controller) _controller->Update();
}

void Sns::OnPause(bool paused) {
  if (_controller) _controller->OnPause(paused);
}

Task<bool> Sns::Initialize(PlatformType type) {
  // The type alone proves nothing: it starts as guest before any controller exists, and it keeps
  // its value after a failed initialization.
  if (type == _currentPlatformType && _controller) co_return true;
  _currentPlatformType = type;
  _controller = CreateController(type);
  // A controller that fails to initialize is dropped, so the next sign-in with that provider
  // builds a fresh one instead of reusing it.
  if (_controller && !co_await _controller->Initialize()) _controller.reset();
  co_return _controller != nullptr;
}

// Guards the calls that need a signed-in provider. The getters turn false into an empty string,
// and Logout into doing nothing.
bool Sns::RequireController() const {
  if (!_controller) Log::Error("[SNS] not initialized");
  return _controller != nullptr;
}

std::string SnsExtension::ToPlatformName(PlatformType type) {
  switch (type) {
    case PlatformType::guest: return LocaleUtil::ToLocale("Guest");
    case PlatformType::apple: return LocaleUtil::ToLocale("Apple");
    case PlatformType::facebook: return LocaleUtil::ToLocale("Facebook");
    default: return "";
  }
}

}  // namespace Velmora
