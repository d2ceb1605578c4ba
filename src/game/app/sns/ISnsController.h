// What `Sns` needs of each identity provider.
#pragma once

#include <functional>
#include <string>

#include "game/app/sns/Sns.h"

namespace Velmora {

class ISnsController : public Owner {
 public:
  /// The message is empty on success, and never otherwise.
  using LoginCallback = std::function<void(Sns::LoginResult result, std::string message)>;

  /// True when the provider's service can be used.
  virtual Task<bool> Initialize() = 0;
  virtual std::string GetPlatformName() const = 0;
  virtual std::string GetPlatformUniqueId() const = 0;
  /// The credential that the game server checks.
  virtual std::string GetPlatformToken() const = 0;
  /// Answers exactly once.
  virtual void Login(LoginCallback callback) = 0;
  virtual void Logout() {}
  virtual void OnPause(bool paused) {}
  /// Once a frame.
  virtual void Update() {}
};

}  // namespace Velmora
