// Facebook login: reuses a session that is still good, and otherwise asks the player.
#pragma once

#include <optional>

#include "game/app/sns/ISnsController.h"
#include "platform/signin/FacebookService.h"

namespace Velmora {

// The id and token are only meaningful after a login has answered with success; Sns reads them
// through the getters.
class SnsFbController final : public ISnsController {
 public:
  Task<bool> Initialize() override;
  std::string GetPlatformName() const override { return "facebook"; }
  std::string GetPlatformUniqueId() const override { return _id; }
  std::string GetPlatformToken() const override { return _token; }
  void Login(LoginCallback callback) override;
  void Logout() override;
  void OnPause(bool paused) override;

 private:
  // None means that the outcome is still open, and Initialize waits until it changes.
  enum class InitResult { None, Success, Fail };

  void OnInitComplete();
  Task<> RunLogin();
  void OnAuthCallback(const std::string& error);
  void KeepToken(const FacebookService::AccessToken& token);
  void RequestUserId();
  void OnFbApiResponse(const FacebookService::GraphResult& result);
  // Clears _loginCallback, so each login is answered at most once.
  void Answer(Sns::LoginResult result, std::string message = "");

  // Both keep their values after Logout, until the next login overwrites them.
  std::string _id, _token;
  LoginCallback _loginCallback;
  InitResult _initResult = InitResult::None;
};

}  // namespace Velmora
