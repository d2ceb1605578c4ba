// Signing in with an identity provider, one at a time, and linking a guest account to one. The
// login at the game server is the boot's: it takes the name, id and credential from here.
#pragma once

#include <string>

#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Velmora {

class ISnsController;

class Sns : public SceneSingleton<Sns> {
 public:
  /// Spelt as they are sent to the game server.
  enum class PlatformType { NotDefined = -1, guest, google, apple, kakao, line, facebook };
  enum class LoginResult { None = -1, Success = 0, Fail = 101, InitializeError = 102 };

  /// From a sign-out until the next sign-in, across the app reset between them.
  static inline bool HasLogout = false;
  /// The provider of a link just made, until the lobby after its app reset has told the player.
  static inline PlatformType JustLinked = PlatformType::NotDefined;

  Sns();
  ~Sns() override;

  /// Empty on success; otherwise a text, or the key of one, for the player.
  Task<std::string> Login(PlatformType type);
  /// The caller then resets the app.
  void Logout();

  /// Signs in with a provider and links it to the guest account. It ends in an app reset, or back
  /// at the guest account.
  Task<> TryToLinkSns(PlatformType type);
  Task<> LoginAsGuestAgain();

  PlatformType GetPlatformType() const { return _currentPlatformType; }
  // Empty, with an error, before the first sign-in.
  std::string GetPlatformName() const;
  std::string GetPlatformId() const;
  std::string GetPlatformToken() const;
  /// The guest account's only credential: never log it.
  static std::string GetGuestUniqueId();

  // What the device remembers for the next start.
  static PlatformType GetCachedPlatformType();
  static std::string GetCachedUserId();
  static void CacheUserId(PlatformType type, const std::string& userId);
  static void CacheSessionExpiration(const std::string& expiry);
  static void RemoveCachedPlatformData();
  static std::string GetAppleSessionToken();
  static void SetAppleSessionId(const std::string& session);

  /// Whether the server refused a request only because the Apple session has run out.
  static bool NeedsAppleReLogin(PlatformType type, int errorCode);
  /// Forgets the cached sign-in and gets a new Apple session. Answers like `Login`.
  Task<std::string> ReLoginWithApple();

 private:
  void OnUpdate() override;
  void OnPause(bool paused) override;

  Task<bool> Initialize(PlatformType type);
  bool RequireController() const;

  // These give true when the accounts were linked.
  Task<bool> LinkSns(PlatformType type);
  Task<bool> LinkKeepingGuest(PlatformType type);

  Owned<ISnsController> _controller;
  PlatformType _currentPlatformType = PlatformType::guest;
  bool _isLinking = false;
};

namespace SnsExtension {

/// The provider's name as the player reads it. Empty for one that cannot be signed in with.
std::string ToPlatformName(Sns::PlatformType type);

}  // namespace SnsExtension
}  // namespace Velmora
