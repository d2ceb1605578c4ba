// The desktop's stand-ins for the two identity providers. No provider is contacted: a dialog lets
// the player succeed, fail or cancel, and each profile has one made-up identity with each.
#pragma once

#include <vector>

#include "platform/signin/AppleSignInService.h"
#include "platform/signin/FacebookService.h"

namespace Velmora {

class DesktopFacebook : public FacebookService {
 public:
  void Init(std::function<void()> done) override;
  bool IsInitialized() const override { return _isInitialized; }
  void ActivateApp() override {}
  std::optional<AccessToken> CurrentAccessToken() const override;
  void LogInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const std::string&)> done) override;
  void LogOut() override;
  void GraphGet(std::string query, std::function<void(const GraphResult&)> done) override;

 private:
  bool _isInitialized = false;
};

class DesktopAppleSignIn : public AppleSignInService {
 public:
  bool IsSupported() const override { return true; }
  void Update() override;
  void GetCredentialState(std::string user, std::function<void(ECredentialState)> done,
                          ErrorCallback failed) override;
  void QuickLogin(CredentialCallback done, ErrorCallback failed) override;
  void LoginWithAppleId(std::string nonce, CredentialCallback done, ErrorCallback failed) override;

 private:
  std::vector<std::function<void()>> _answers;
};

}  // namespace Velmora
