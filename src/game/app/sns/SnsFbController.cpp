/*
 * Signs in through the Facebook service and collects the access token and user id that Sns passes
 * on. Initialize brings the service up and waits for the outcome in _initResult. RunLogin then
 * either reuses the current token or opens the login, whose result returns through OnAuthCallback;
 * a user id that is not cached is fetched from the Graph API. All outcomes leave through Answer,
 * which uses up the stored callback.
 */
#include "game/app/sns/SnsFbController.h"

#include "engine/lifetime/Guarded.h"
#include "engine/tasks/Wait.h"
#include "game/framework/locale/LocaleUtil.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"

namespace Velmora {
namespace {

using Result = Sns::LoginResult;

FacebookService& Service() { return Platform::Require<FacebookService>(); }

}  // namespace

Task<bool> SnsFbController::Initialize() {
  Log::Info("[SNS_FB] Initialize");
  // Cleared first, or the wait below would end at once on the result of an earlier attempt.
  _initResult = InitResult::None;
  if (Service().IsInitialized()) {
    Service().ActivateApp();
    _initResult = InitResult::Success;
  } else {
    Service().Init(Guarded(this, [this] { OnInitComplete(); }));
  }
  co_await WaitFor([this] { return _initResult != InitResult::None; });
  co_return _initResult == InitResult::Success;
}

void SnsFbController::Login(LoginCallback callback) {
  Log::Info("[SNS_FB] Login");
  _loginCallback = std::move(callback);
  RunLogin();
}

void SnsFbController::Logout() { Service().LogOut(); }

void SnsFbController::OnPause(bool) {
  if (Service().IsInitialized()) return Service().ActivateApp();
  // This Init leaves _initResult alone, so it cannot end a wait in Initialize.
  Service().Init([] { Service().ActivateApp(); });
}

void SnsFbController::OnInitComplete() {
  Log::Info("[SNS_FB] OnInitComplete");
  // The callback only tells that the attempt is over; whether it worked has to be asked.
  if (!Service().IsInitialized()) {
    _initResult = InitResult::Fail;
    return Log::Error("[SNS_FB] The service could not be initialized");
  }
  Service().ActivateApp();
  _initResult = InitResult::Success;
}

Task<> SnsFbController::RunLogin() {
  if (Service().IsInitialized()) {
    Service().ActivateApp();
  } else {
    Log::Error("[SNS_FB] Not initialized. Try to initialize again");
    if (!co_await Initialize()) co_return Answer(Result::Fail, "[SNS_FB] sdk initialize error");
  }

  const auto token = Service().CurrentAccessToken();
  // A token that expired at 12:00 is refused at 12:01 by the device's clock, and the player has to
  // log in again.
  if (!token || token->Expiry < Device::LocalNow()) {
    co_return Service().LogInWithReadPermissions(
        {""}, Guarded(this, [this](const std::string& error) { OnAuthCallback(error); }));
  }
  KeepToken(*token);
  const std::string cachedId = Sns::GetCachedUserId();
  // A cached id is taken as this account's without asking Facebook, so the cache must not hold
  // another provider's id at this point.
  if (cachedId.empty()) co_return RequestUserId();
  _id = cachedId;
  Service().ActivateApp();
  Answer(Result::Success);
}

void SnsFbController::OnAuthCallback(const std::string& error) {
  if (!error.empty()) {
    return Answer(Result::Fail, LocaleUtil::ToLocale("SNS_ERROR_AUTH_ERROR") + "\n[FB] " + error);
  }
  const auto token = Service().CurrentAccessToken();
  // No error and yet no token means that the player closed the login.
  if (!token) return Answer(Result::Fail, LocaleUtil::ToLocale("SNS_ERROR_LOGIN_CANCELED"));
  KeepToken(*token);
  RequestUserId();
}

void SnsFbController::KeepToken(const FacebookService::AccessToken& token) {
  _token = token.Text;
  Sns::CacheSessionExpiration(token.Expiry.ToString("MM/dd/yyyy HH:mm:ss"));
}

void SnsFbController::RequestUserId() {
  Service().GraphGet("/me?fields=id",
                     Guarded(this, [this](const auto& result) { OnFbApiResponse(result); }));
}

void SnsFbController::OnFbApiResponse(const FacebookService::GraphResult& result) {
  const std::string id = result.Fields.GetText("id");
  if (!result.Error.empty() || id.empty()) {
    return Answer(Result::Fail,
                  LocaleUtil::ToLocale("SNS_ERROR_LOGIN_CANCELED") + "\n[FB]" + result.Error);
  }
  _id = id;
  Answer(Result::Success);
}

void SnsFbController::Answer(Result result, std::string message) {
  // The callback is taken out before it is called. A second answer then finds nothing to call, and
  // a login started from inside the callback keeps its own.
  if (const auto callback = std::exchange(_loginCallback, nullptr)) {
    callback(result, std::move(message));
  }
}

}  // namespace Velmora
