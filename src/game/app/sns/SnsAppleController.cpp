/*
 * Obtains an Apple credential, trades it at the game server for a session, and stores that session
 * as the platform token. Login first tries to resume from the cached user id and session, then a
 * quick login, then the full sign-in. Both kinds of sign-in pass their credential through
 * Exchanging to RequestAppleSession. Each path ends in _loginCallback, which Login must have set
 * before any service call starts.
 */
#include "game/app/sns/SnsAppleController.h"

#include "base/Crypto.h"
#include "base/Text.h"
#include "engine/lifetime/Guarded.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "platform/Platform.h"

namespace Velmora {
namespace {

constexpr std::string_view NonceAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
constexpr size_t RawNonceLength = 32;
constexpr size_t RandomBatchSize = 16;
constexpr float NotificationSeconds = 2;

AppleSignInService& Manager() { return Platform::Require<AppleSignInService>(); }

}  // namespace

std::string SnsAppleController::GenerateRandomString(size_t length) {
  std::string text;
  while (text.size() < length) {
    for (const uint8_t byte : Crypto::RandomBytes(RandomBatchSize)) {
      // Bytes beyond the alphabet are dropped rather than wrapped, so every character stays
      // equally likely. With 64 characters about one byte in four is kept, so a batch of 16 yields
      // about 4 and a nonce of 32 takes around 8 batches.
      if (text.size() < length && byte < NonceAlphabet.size()) text += NonceAlphabet[byte];
    }
  }
  return text;
}

std::string SnsAppleController::GenerateSHA256NonceFromRawNonce(std::string_view rawNonce) {
  return ToHex(Crypto::Sha256(AsBytes(rawNonce)));
}

Task<bool> SnsAppleController::Initialize() {
  if (Manager().IsSupported()) co_return true;
  Log::Info("[SNS] Initialize => Not Supported platform");
  co_return false;
}

void SnsAppleController::Login(LoginCallback callback) {
  _loginCallback = std::move(callback);
  const std::string cachedId = Sns::GetCachedUserId();
  // Resuming needs both: the id to ask Apple about, and the session that GetPlatformToken will
  // hand out.
  if (cachedId.empty() || Sns::GetAppleSessionToken().empty()) return QuickLogin();
  Manager().GetCredentialState(
      cachedId, Guarded(this, [this](auto state) { OnCredentialState(state); }),
      Guarded(this, [this](const auto& error) { OnCredentialStateError(error); }));
}

void SnsAppleController::Update() { Manager().Update(); }

void SnsAppleController::OnCredentialState(Service::ECredentialState state) {
  // Any state but Authorized voids the cached identity, and the player goes straight to the full
  // sign-in without a quick login.
  if (state != Service::ECredentialState::Authorized) {
    Sns::RemoveCachedPlatformData();
    return SignInWithApple();
  }
  // No credential arrives on this path, so the id must come from the cache. The server is not
  // asked either; if it later finds the session expired, Sns::ReLoginWithApple gets a new one.
  _id = Sns::GetCachedUserId();
  _loginCallback(Sns::LoginResult::Success, "");
}

// A failed lookup says nothing about the credential itself, so the cached identity is kept and
// only this login fails.
void SnsAppleController::OnCredentialStateError(const Service::Error& error) {
  const std::string message = Format("{0}\n{1}\n[CODE:{2}]", LocaleUtil::ToLocale("UNKNOWN_ERROR"),
                                     error.FailureReason, error.Code);
  Lumaris::PopupManager::Instance()->ShowNotification(message, NotificationSeconds);
  Fail(message);
}

// An error here leads on to the full sign-in, but a credential of the wrong kind fails the login
// outright.
void SnsAppleController::QuickLogin() {
  Manager().QuickLogin(
      Exchanging("[SNSAppleController] QuickLogin - credential is not apple id credential"),
      Guarded(this, [this](const auto&) { SignInWithApple(); }));
}

void SnsAppleController::SignInWithApple() {
  Manager().LoginWithAppleId(
      GenerateSHA256NonceFromRawNonce(GenerateRandomString(RawNonceLength)),
      Exchanging("[SNSAppleController] Sign in with Apple failed => Unknown - credential is not "
                 "AppleIdCredential"),
      Guarded(this, [this](const Service::Error& error) {
        Fail(Format("[SNSAppleController] Sign in with Apple failed => {0}, {1}",
                    EnumName(error.AuthorizationCode), error.Text));
      }));
}

AppleSignInService::CredentialCallback SnsAppleController::Exchanging(
    std::string wrongKindMessage) {
  return Guarded(this, [this, wrongKindMessage](const Service::Credential& credential) {
    if (!credential.IsAppleId) return Fail(wrongKindMessage);
    RequestAppleSession(credential);
  });
}

// Takes the credential by value, because the coroutine is still running after the callback that
// lent it has returned.
Task<> SnsAppleController::RequestAppleSession(Service::Credential credential) {
  _id = credential.User;
  const Lumaris::ResponseData response = co_await Lumaris::Server::Instance()->AppleAuth(
      _id, credential.IdentityToken, credential.AuthorizationCode);
  if (!response.Success) {
    co_return Fail(
        Format("[SNSAppleController] RequestAppleSession => AppleAuth Failed - error code : {0}",
               response.ErrorCode));
  }
  // A successful response without a session still counts as a failure, since there would be no
  // token to log in with.
  if (!response.ResponseModels.Has("session")) {
    co_return Fail(Format(
        "[SNSAppleController] RequestAppleSession => AppleAuth Failed - session is not exist : {0}",
        response.ErrorCode));
  }
  // Stored before the callback runs, because whoever hears the success reads the token back from
  // there.
  Sns::SetAppleSessionId(response.ResponseModels.GetText("session"));
  _loginCallback(Sns::LoginResult::Success, "");
}

}  // namespace Velmora
