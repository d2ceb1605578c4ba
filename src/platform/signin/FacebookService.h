// What the game asks of Facebook login. Callbacks come on the main loop.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Json.h"

namespace Velmora {

class FacebookService {
 public:
  struct AccessToken {
    std::string Text;
    /// In the device's local time.
    DateTime Expiry;
  };

  struct GraphResult {
    std::string Error;
    Json Fields;
  };

  virtual ~FacebookService() = default;

  /// `done` comes whether or not it worked.
  virtual void Init(std::function<void()> done) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
  /// Nothing while nobody is logged in.
  virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
  /// `done` hears an error text. A cancelled login has none, and leaves nobody logged in.
  virtual void LogInWithReadPermissions(std::vector<std::string> permissions,
                                        std::function<void(const std::string&)> done) = 0;
  virtual void LogOut() = 0;
  virtual void GraphGet(std::string query, std::function<void(const GraphResult&)> done) = 0;
};

}  // namespace Velmora
