/*
 * Shares a link by copying it to the clipboard and showing a dialog, and passes the launch link to
 * the first listener.
 */
#include "platform/links/DesktopLinks.h"

#include "engine/host/Host.h"
#include "platform/desktop/NativeDialog.h"

namespace Velmora {

void DesktopShareSheet::ShareUrl(const std::string& url, const std::string&) {
  Host::Current().SetClipboard(url);
  NativeDialog::Show("STAND_IN_SHARE_TITLE", "STAND_IN_SHARE_CONTENTS", {"POPUP_BTN_OK"},
                     [](int) {});
}

Subscription DesktopInviteLinks::Listen(Ref<Owner> owner,
                                        std::function<void(const std::string&)> onLink) {
  const Subscription subscription = _received.Subscribe(std::move(owner), std::move(onLink));
  // Emitted after subscribing, so `onLink` hears it before `Listen` returns. The exchange empties
  // the member, so a later listener does not get it again.
  if (!_launchLink.empty()) _received.Emit(std::exchange(_launchLink, {}));
  return subscription;
}

}  // namespace Velmora
