// Takes the inviter's id out of the link that opened the app.
#pragma once

namespace Lumaris {

// TODO(#13): reading the link.
class InviteLinkReceiver {
 public:
  static inline bool HasAppOpenedByDynamicLinks = false;
};

}  // namespace Lumaris
