// Takes the inviter's id out of the link that opened the app, and leaves it for the login.
#pragma once

#include <string>
#include <string_view>

#include "engine/lifetime/Signal.h"
#include "game/Namespace.h"

namespace Lumaris {

class InviteLinkReceiver : public Owner {
 public:
  /// A link with an inviter has come since the program started. An app reset keeps it.
  static inline bool HasAppOpenedByDynamicLinks = false;

  /// Listens for as long as it lives.
  void Init();
  /// Stores the query's "uid" as it stands, without decoding it.
  static void ParseDynamicLink(std::string_view url);

 private:
  static void OnDynamicLink(const std::string& url);
};

}  // namespace Lumaris
