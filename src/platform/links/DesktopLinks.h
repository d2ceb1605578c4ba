// The desktop's stand-ins for invitation links: one goes out by the clipboard and comes in by
// `--link`.
#pragma once

#include "platform/links/LinkServices.h"

namespace Velmora {

class DesktopShareSheet : public ShareSheet {
 public:
  void ShareUrl(const std::string& url, const std::string& subject) override;
};

class DesktopInviteLinks : public InviteLinkService {
 public:
  explicit DesktopInviteLinks(std::string launchLink) : _launchLink(std::move(launchLink)) {}

  void CheckAndFixDependencies(std::function<void(EDependencyStatus)> done) override {
    done(EDependencyStatus::Available);
  }
  Subscription Listen(Ref<Owner> owner, std::function<void(const std::string&)> onLink) override;

 private:
  std::string _launchLink;
  Signal<const std::string&> _received;
};

}  // namespace Velmora
