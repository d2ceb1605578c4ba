/*
 * Counts a session's seconds in one preference and, when the session closes, appends the count to
 * a history in another. Starting first closes whatever count is still stored, so one left by an
 * earlier run enters the history too. A long enough loss of focus starts a new session the same
 * way.
 */
#include "game/framework/time/SessionUtil.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/tasks/Wait.h"
#include "platform/Platform.h"

namespace Velmora {

SessionUtil::SessionUpdater::SessionUpdater(const std::string& uniqueKey)
    : _timeKey("TIME_KEY_" + uniqueKey), _dataKey("DATA_KEY_" + uniqueKey) {}

void SessionUtil::SessionUpdater::Start() {
  // Has to come first: it files the old count before the new tick overwrites it, and stops the
  // earlier tick.
  ResetData();
  const auto tick = [this, count = 0]() mutable {
    Platform::Preferences().SetInt(_timeKey, count++);
  };
  CallEvery(this, 1, tick, EClock::Real);
}

void SessionUtil::SessionUpdater::ResetData() {
  PreferenceStore& preferences = Platform::Preferences();
  // A count of 0 leaves no entry, so closing twice in a row adds nothing.
  if (const int count = preferences.GetInt(_timeKey); count > 0) {
    const std::string history = SessionTimeData();
    preferences.SetString(_dataKey, fmt::format("{}{}{}:{}", history, history.empty() ? "" : ",",
                                                Time::WallMs(), count));
  }
  preferences.SetInt(_timeKey, 0);
  preferences.Save();
  ClearUpdater();
}

void SessionUtil::SessionUpdater::RemoveTimeData() { Platform::Preferences().DeleteKey(_dataKey); }

std::string SessionUtil::SessionUpdater::SessionTimeData() const {
  return Platform::Preferences().GetString(_dataKey);
}

void SessionUtil::Initialize(const std::string& uniqueKey) {
  _appSession = MakeOwned<SessionUpdater>(uniqueKey);
  _appSession->Start();
}

void SessionUtil::OnApplicationFocus(bool hasFocus) {
  Log::Info("[SessionUtil] Focus {}", hasFocus ? "ON" : "OFF");
  const double now = Time::RealSinceStart();
  if (!hasFocus) {
    _focusOutTime = now;
    return;
  }
  // Focus that returns without having been lost ends no session.
  const double away = now - std::exchange(_focusOutTime, {}).value_or(now);
  // Lost at 100 and back at 104 gives 4, and the session goes on; back at 106 gives 6, and a new
  // one starts.
  if (_appSession && away > APP_SESSION_RESET_TIME) _appSession->Start();
}

Json SessionUtil::GetSessionData() const {
  const std::string history = _appSession ? _appSession->SessionTimeData() : "";
  if (history.empty()) return nullptr;
  Json sessions = Json::Object();
  for (const std::string& entry : Split(history, ',')) {
    const std::vector<std::string> parts = Split(entry, ':');
    // "1000:42,2000:7" gives 1000 the text "42" and 2000 the text "7".
    sessions.Set(parts.at(0), parts.at(1));
  }
  Log::Info("[SessionUtil] {}", sessions.Dump());
  return sessions;
}

}  // namespace Velmora
