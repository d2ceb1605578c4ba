// What the game asks of Sign in with Apple. Each request gets one of its two callbacks, from a
// later `Update`.
#pragma once

#include <functional>
#include <string>

namespace Velmora {

class AppleSignInService {
 public:
  enum class ECredentialState { Revoked, Authorized, NotFound, Transferred };
  enum class EAuthorizationError { Unknown, Canceled, Failed };

  struct Credential {
    /// False for another kind, such as a stored password, which has none of the rest.
    bool IsAppleId = true;
    std::string User, IdentityToken, AuthorizationCode;
  };

  struct Error {
    int Code = 0;
    EAuthorizationError AuthorizationCode = EAuthorizationError::Unknown;
    std::string FailureReason, Text;
  };

  using CredentialCallback = std::function<void(const Credential&)>;
  using ErrorCallback = std::function<void(const Error&)>;

  virtual ~AppleSignInService() = default;

  virtual bool IsSupported() const = 0;
  virtual void Update() = 0;
  virtual void GetCredentialState(std::string user, std::function<void(ECredentialState)> done,
                                  ErrorCallback failed) = 0;
  /// Works only for somebody who has signed in to this game before.
  virtual void QuickLogin(CredentialCallback done, ErrorCallback failed) = 0;
  virtual void LoginWithAppleId(std::string nonce, CredentialCallback done,
                                ErrorCallback failed) = 0;
};

}  // namespace Velmora
