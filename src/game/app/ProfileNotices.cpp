#include "game/app/ProfileNotices.h"

#include <algorithm>
#include <vector>

#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"

namespace Lumaris::ProfileNotices {
namespace {

std::vector<std::string>& Pending() {
  static std::vector<std::string> pending;
  return pending;
}

}  // namespace

void Add(std::string contentsKey) {
  if (std::ranges::find(Pending(), contentsKey) == Pending().end()) {
    Pending().push_back(std::move(contentsKey));
  }
}

Task<> ShowPending() {
  for (const std::string& key : std::exchange(Pending(), {})) {
    co_await PopupBase::AwaitClosed(co_await PopupManager::Instance()->ShowAlert(key));
  }
}

}  // namespace Lumaris::ProfileNotices
