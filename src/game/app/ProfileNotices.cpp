/*
 * Keeps two lists for the run: every key noted, which stops repeats, and the keys still to be
 * shown. Tell joins noting and showing once ShowPending has run for the first time.
 */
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

std::vector<std::string>& Noted() {
  static std::vector<std::string> noted;
  return noted;
}

bool HasBegunShowing = false;

}  // namespace

void Add(std::string contentsKey) {
  if (WasNoted(contentsKey)) return;
  // Copied here first, because the next line moves the key away.
  Noted().push_back(contentsKey);
  Pending().push_back(std::move(contentsKey));
}

bool WasNoted(std::string_view contentsKey) {
  return std::ranges::find(Noted(), contentsKey) != Noted().end();
}

void Tell(std::string contentsKey) {
  Add(std::move(contentsKey));
  if (HasBegunShowing) ShowPending();
}

void Forget() {
  Noted().clear();
  Pending().clear();
  HasBegunShowing = false;
}

Task<> ShowPending() {
  HasBegunShowing = true;
  // The queue is emptied before the first wait, so a key added while an alert is open joins a
  // fresh list and does not disturb this loop.
  for (const std::string& key : std::exchange(Pending(), {})) {
    co_await PopupBase::AwaitClosed(co_await PopupManager::Instance()->ShowAlert(key));
  }
}

}  // namespace Lumaris::ProfileNotices
