// Sign in with Apple. Its credential is good once, so the game server trades it for a session.
#pragma once

#include "game/app/sns/ISnsController.h"
#include "platform/signin/AppleSignInService.h"

namespace Velmora {

class SnsAppleController final : public ISnsController {
 public:
  static std::string GenerateRandomString(size_t length);
  static std::string GenerateSHA256NonceFromRawNonce(std::string_view rawNonce);

  Task<bool> Initialize() override;
  std::string GetPlatformName() const override { return "apple"; }
  std::string GetPlatformUniqueId() const override { return _id; }
  std::string GetPlatformToken() const override { return Sns::GetAppleSessionToken(); }
  void Login(LoginCallback callback) override;
  void Update() override;

 private:
  using Service = AppleSignInService;

  void OnCredentialState(Service::ECredentialState state);
  void OnCredentialStateError(const Service::Error& error);
  void QuickLogin();
  void SignInWithApple();
  /// Hears a credential, and fails with `wrongKindMessage` unless it is an Apple ID's.
  Service::CredentialCallback Exchanging(std::string wrongKindMessage);
  Task<> RequestAppleSession(Service::Credential credential);
  void Fail(std::string message) { _loginCallback(Sns::LoginResult::Fail, std::move(message)); }

  std::string _id;
  LoginCallback _loginCallback;
};

}  // namespace Velmora
